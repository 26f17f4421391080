// SPDX-License-Identifier: Apache-2.0
// Tests of the six typed handle lists: reference counts through construction, copy, assignment
// and removal, the order in which entries are released, null entries, comparison, and the
// members that only some lists have.
#include "velmora/interfaces/handle_lists.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "velmora/platform/system/collections.h"
#include "velmora/testing/fake_effectivity_element.h"
#include "velmora/testing/live_objects.h"

namespace {

// Every Release of a fake object, in order.
std::vector<const ORVBaseUnknown*>& ReleaseLog() {
  // Function-local static, so one log serves all the tests of the program and keeps its contents
  // from one test to the next; the fixture's SetUp empties it. The pointers serve for identity
  // alone, since an object may be gone by the time its entry is compared.
  static std::vector<const ORVBaseUnknown*> log;
  return log;
}

// Every QueryInterface made of a fake object, in order.
std::vector<const ORVBaseUnknown*>& QueryLog() {
  // Shared and cleared in the same way as the release log.
  static std::vector<const ORVBaseUnknown*> log;
  return log;
}

// An object that answers the interface I with itself and logs its queries and releases.
template <class I>
class Fake : public I {
 public:
  using I::QueryInterface;
  // Logs before deciding the answer, so refused queries are counted too. A null `out` or another
  // interface's IID goes on to the base class.
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    QueryLog().push_back(this);
    if (out != nullptr && iid == I::ClassId()) {
      // A successful query hands its caller one reference, so the count goes up before the pointer
      // is given out.
      this->AddRef();
      *out = static_cast<I*>(this);
      return S_OK;
    }
    return I::QueryInterface(iid, out);
  }
  unsigned long Release() override {
    // Logged before the base call, because giving back the last reference can destroy this object.
    ReleaseLog().push_back(this);
    return I::Release();
  }
};

// Overrides one operation of an abstract interface so that the fake can be instantiated. It fits
// operations whose one parameter is a void*; those with another signature are written out by hand.
#define FAKE_OPERATION(K) \
  HRESULT Operation##K(void*) override { return E_NOTIMPL; }

// The shared fake element, its releases logged like the other fakes'.
class FakeEffectivityElement final : public velmora_testing::FakeEffectivityElement {
 public:
  static constexpr const char* kName = "EffectivityElement";
  FakeEffectivityElement() {
    // The shared fake reports through callbacks instead of overrides. Both feed the same two logs
    // as Fake, so the typed tests can treat this class like the other five.
    OnRelease([](const ORVBaseUnknown* self) { ReleaseLog().push_back(self); });
    OnQuery([](const ORVBaseUnknown* self) { QueryLog().push_back(self); });
  }
};

// clang-format off
class FakeGroup final : public Fake<ORVIExchangeGroup> {
 public:
  static constexpr const char* kName = "Group";
  FAKE_OPERATION(1) FAKE_OPERATION(2) FAKE_OPERATION(3)
};

class FakeInputDocument final : public Fake<ORVIExchangeInputDocument> {
 public:
  static constexpr const char* kName = "InputDocument";
  FAKE_OPERATION(1) FAKE_OPERATION(2) FAKE_OPERATION(3) FAKE_OPERATION(4)
  FAKE_OPERATION(5) FAKE_OPERATION(6) FAKE_OPERATION(7) FAKE_OPERATION(8)
};

class FakeLayerFilter final : public Fake<ORVIExchangeLayerFilter> {
 public:
  static constexpr const char* kName = "LayerFilter";
  FAKE_OPERATION(1) FAKE_OPERATION(2) FAKE_OPERATION(3)
};

class FakeProperty final : public Fake<ORVIExchangeProperty> {
 public:
  static constexpr const char* kName = "Property";
  // Operations 4 and 7 take references, so the macro's void* signature would not override them and
  // the class would stay abstract.
  FAKE_OPERATION(1) FAKE_OPERATION(2) FAKE_OPERATION(3)
  HRESULT Operation4(ORVUnicodeString&) override { return E_NOTIMPL; }
  FAKE_OPERATION(5) FAKE_OPERATION(6)
  HRESULT Operation7(int&) override { return E_NOTIMPL; }
  FAKE_OPERATION(8) FAKE_OPERATION(9) FAKE_OPERATION(10)
};

class FakeRepCameraProperties final : public Fake<ORVIExchangeRepCameraProperties> {
 public:
  static constexpr const char* kName = "RepCameraProperties";
  FAKE_OPERATION(1) FAKE_OPERATION(2) FAKE_OPERATION(3)
  FAKE_OPERATION(4) FAKE_OPERATION(5) FAKE_OPERATION(6)
};
// clang-format on

#undef FAKE_OPERATION

// Bundles a list, its handle class and the fake that answers its interface, so that one type
// parameter selects a matching set.
template <class L, class H, class O>
struct ListCase {
  using List = L;
  using Handle = H;
  using Object = O;
};

// Names the typed tests after the list's interface.
struct ListCaseNames {
  // GoogleTest calls this for each type of the suite with the type's index. The index is not
  // needed, as every fake has a distinct kName.
  template <class Case>
  static std::string GetName(int) {
    return Case::Object::kName;
  }
};

using EffectivityElementCase =
    ListCase<ORVListValORVIExchangeEffectivityElement_var, ORVIExchangeEffectivityElement_var, FakeEffectivityElement>;
using GroupCase = ListCase<ORVListValORVIExchangeGroup_var, ORVIExchangeGroup_var, FakeGroup>;
using InputDocumentCase =
    ListCase<ORVListValORVIExchangeInputDocument_var, ORVIExchangeInputDocument_var, FakeInputDocument>;
using LayerFilterCase = ListCase<ORVListValORVIExchangeLayerFilter_var, ORVIExchangeLayerFilter_var, FakeLayerFilter>;
using PropertyCase = ListCase<ORVListValORVIExchangeProperty_var, ORVIExchangeProperty_var, FakeProperty>;
using RepCameraPropertiesCase = ListCase<ORVListValORVIExchangeRepCameraProperties_var,
                                         ORVIExchangeRepCameraProperties_var, FakeRepCameraProperties>;

// Which of the optional members a list has: exactly those of its row in the catalogue of lists.
template <class L, class H, class = void>
struct HasLocate : std::false_type {};
// Chosen when the call compiles on a const list with a const handle; otherwise substitution fails
// quietly and the primary template answers false. A Locate that lost its const would therefore
// count as absent.
template <class L, class H>
struct HasLocate<L, H, std::void_t<decltype(std::declval<const L&>().Locate(std::declval<const H&>(), 1))>>
    : std::true_type {};
template <class L, class = void>
struct HasRemovePosition : std::false_type {};
// Tried on a non-const list, because removing a position changes the list.
template <class L>
struct HasRemovePosition<L, std::void_t<decltype(std::declval<L&>().RemovePosition(1))>> : std::true_type {};
template <class L, class = void>
struct HasAppendList : std::false_type {};
// Every list has Append for a handle, so the argument here is a whole list. Without the second
// overload the call does not compile, since a list does not convert to a handle.
template <class L>
struct HasAppendList<L, std::void_t<decltype(std::declval<L&>().Append(std::declval<const L&>()))>> : std::true_type {};

template <class Case, bool appendList, bool removePosition, bool locate>
constexpr bool HasExactlyTheOptionalMembers() {
  using L = typename Case::List;
  // Compares for equality in both directions: an extra member breaks the build just as a missing
  // one does.
  return HasAppendList<L>::value == appendList && HasRemovePosition<L>::value == removePosition &&
         HasLocate<L, typename Case::Handle>::value == locate;
}
// The flags stand for appending a list, removing a position and locating, in that order.
static_assert(HasExactlyTheOptionalMembers<EffectivityElementCase, true, true, false>(), "");
static_assert(HasExactlyTheOptionalMembers<GroupCase, false, false, false>(), "");
static_assert(HasExactlyTheOptionalMembers<InputDocumentCase, false, false, false>(), "");
static_assert(HasExactlyTheOptionalMembers<LayerFilterCase, false, false, true>(), "");
static_assert(HasExactlyTheOptionalMembers<PropertyCase, false, false, false>(), "");
static_assert(HasExactlyTheOptionalMembers<RepCameraPropertiesCase, false, false, true>(), "");
// Lists are plain values, not runtime objects.
static_assert(!std::is_base_of<ORVBaseUnknown, ORVListValORVIExchangeGroup_var>::value, "");
static_assert(std::is_base_of<ORVCollecRoot, ORVListValORVIExchangeGroup_var>::value, "");

// Objects made for one test, with the creator's reference given back at its end; the test then
// checks that every object is gone, that is that the lists gave back every reference they took.
template <class Case>
class HandleListTest : public velmora_testing::LiveObjectsTest {
 protected:
  using List = typename Case::List;
  using Handle = typename Case::Handle;
  using Object = typename Case::Object;

  // The logs are cleared here because the previous test's TearDown releases its objects after that
  // test's last check, and those releases are logged as well.
  void SetUp() override {
    LiveObjectsTest::SetUp();
    ReleaseLog().clear();
    QueryLog().clear();
  }

  // Runs after the test body has returned, when the lists and handles local to it are destroyed.
  // What remains on each object is the creator's reference, hence the expected count of 1.
  void TearDown() override {
    for (Object* object : objects_) {
      // Read before the Release that follows, which gives back the last expected reference and may
      // destroy the object.
      EXPECT_EQ(object->ReferenceCount(), 1) << "a list kept or lost a reference";
      object->Release();
    }
    // The base's part comes last, once the objects of this test have been given back.
    LiveObjectsTest::TearDown();
  }

  // The fixture keeps the creator's reference, so a test must not release the returned object
  // itself. Reference counts expected in the tests include this one.
  Object* NewObject() {
    objects_.push_back(new Object());
    return objects_.back();
  }

  std::vector<Object*> NewObjects(int count) {
    std::vector<Object*> made;
    for (int index = 0; index < count; ++index) made.push_back(NewObject());
    return made;
  }

  // A list of handles on `objects`, in order; a null object gives a null entry.
  static List ListOf(std::initializer_list<Object*> objects) {
    List list;
    // The temporary handle gives back its own reference at the end of the statement, so an object
    // ends with 1 plus the number of positions it fills. Building a list also writes to the logs,
    // which is why tests that read them clear them afterwards.
    for (Object* object : objects) list.Append(Handle(object));
    return list;
  }

  // The releases logged since the last clear that concern `objects`, in order.
  static std::vector<const ORVBaseUnknown*> ReleasesAmong(const std::vector<Object*>& objects) {
    std::vector<const ORVBaseUnknown*> releases;
    for (const ORVBaseUnknown* released : ReleaseLog()) {
      // Matches by address and keeps repeats, so an object released twice appears twice. Releases
      // of other objects, such as those being copied in an assignment, are left out.
      if (std::find(objects.begin(), objects.end(), released) != objects.end()) releases.push_back(released);
    }
    return releases;
  }

  static std::vector<const ORVBaseUnknown*> Reversed(const std::vector<Object*>& objects) {
    // The expected log when a list filled in the order of `objects` releases its entries from last
    // to first.
    return std::vector<const ORVBaseUnknown*>(objects.rbegin(), objects.rend());
  }

  // The objects the list's entries designate, in order.
  static std::vector<const ORVBaseUnknown*> Designated(const List& list) {
    std::vector<const ORVBaseUnknown*> designated;
    // A null entry contributes a null pointer, so the result has one element per position and can
    // be compared with a literal sequence.
    for (int position = 1; position <= list.Size(); ++position) designated.push_back(list[position].GetPointer());
    return designated;
  }

 private:
  // Holds one reference per object, given back in TearDown.
  std::vector<Object*> objects_;
};

using AllLists = ::testing::Types<EffectivityElementCase, GroupCase, InputDocumentCase, LayerFilterCase, PropertyCase,
                                  RepCameraPropertiesCase>;
TYPED_TEST_SUITE(HandleListTest, AllLists, ListCaseNames);

TYPED_TEST(HandleListTest, ConstructorsGiveEmptyListsThatBehaveAlike) {
  using List = typename TestFixture::List;
  using Handle = typename TestFixture::Handle;
  auto* object = this->NewObject();
  List plain;
  List withCapacity(5);
  // The second argument has no effect, so 100 must leave this list no different from the one built
  // with a capacity alone.
  List withTwoArguments(5, 100);
  for (List* list : {&plain, &withCapacity, &withTwoArguments}) {
    EXPECT_EQ(list->Size(), 0);
    list->Append(Handle(object));
    EXPECT_EQ(list->Size(), 1);
  }
  EXPECT_TRUE(withCapacity == withTwoArguments);
  EXPECT_TRUE(plain == withCapacity);
  // The creator's reference plus one for each of the three lists: 1 + 3 = 4.
  EXPECT_EQ(object->ReferenceCount(), 4);
}

TYPED_TEST(HandleListTest, AppendAndCopyAddOneReferencePerPosition) {
  using List = typename TestFixture::List;
  auto* repeated = this->NewObject();
  auto* single = this->NewObject();
  List list = this->ListOf({repeated, single, repeated});
  EXPECT_EQ(list.Size(), 3);
  // `repeated` fills positions 1 and 3, so it has 1 + 2 = 3 references, and `single` has 1 + 1 =
  // 2. The copy below adds two and one more, giving 5 and 3.
  EXPECT_EQ(repeated->ReferenceCount(), 3);
  EXPECT_EQ(single->ReferenceCount(), 2);
  {
    List copy(list);
    EXPECT_EQ(copy.Size(), 3);
    EXPECT_EQ(repeated->ReferenceCount(), 5);
    EXPECT_EQ(single->ReferenceCount(), 3);
    EXPECT_TRUE(copy == list);
    EXPECT_NE(&copy[1], &list[1]) << "entries are never shared between lists";
  }
  // The copy went out of scope with the block, and its destructor gave back exactly what copying
  // had added.
  EXPECT_EQ(repeated->ReferenceCount(), 3);
  EXPECT_EQ(single->ReferenceCount(), 2);
}

// Each entry copy is a handle made from another: the object is asked for the list's interface
// once per copied entry (a null entry asks nothing), in the order of the entries.
TYPED_TEST(HandleListTest, EachEntryCopyAsksItsObjectOnce) {
  using List = typename TestFixture::List;
  using Handle = typename TestFixture::Handle;
  auto* repeated = this->NewObject();
  auto* single = this->NewObject();
  List list = this->ListOf({repeated, nullptr, single, repeated});
  // The null entry at position 2 is missing here because there is no object to ask, while
  // `repeated` is listed twice, once per position.
  const std::vector<const ORVBaseUnknown*> inOrder = {repeated, single, repeated};
  struct Copying {
    const char* what;
    std::function<void(const List&)> run;
    std::vector<const ORVBaseUnknown*> expected;
  };
  // Made before the loop, so that any query its own construction causes is cleared from the log
  // and not charged to the Append under test.
  const Handle handle(single);
  const Copying copyings[] = {
      {"copy construction", [](const List& source) { List copy(source); }, inOrder},
      {"assignment",
       [](const List& source) {
         List target;
         target = source;
       },
       inOrder},
      {"Append of a handle",
       [&handle](const List&) {
         List target;
         target.Append(handle);
       },
       {single}},
  };
  for (const Copying& copying : copyings) {
    SCOPED_TRACE(copying.what);
    // Drops the queries made while the source list and the handle were built, and those of the
    // previous way of copying.
    QueryLog().clear();
    copying.run(list);
    EXPECT_EQ(copying.expected, QueryLog());
  }
}

TYPED_TEST(HandleListTest, DestructionReleasesFromTheLastPositionToTheFirst) {
  auto objects = this->NewObjects(4);
  {
    auto list = this->ListOf({objects[0], objects[1], objects[2], objects[3]});
    // Cleared after the list is filled, so what is logged next comes from its destructor at the
    // end of this block. For four objects the expected order is 3, 2, 1, 0.
    ReleaseLog().clear();
  }
  EXPECT_EQ(this->ReleasesAmong(objects), this->Reversed(objects));
}

TYPED_TEST(HandleListTest, AssigningAListToItselfChangesAndReleasesNothing) {
  using List = typename TestFixture::List;
  auto objects = this->NewObjects(2);
  List list = this->ListOf({objects[0], objects[1]});
  // Remembered to show that the entry handle itself stays in place, and not just the object it
  // designates.
  auto* firstEntry = &list[1];
  ReleaseLog().clear();
  // The reference names the same list, so operator= sees its own address and returns before
  // touching an entry.
  List& alias = list;
  list = alias;
  EXPECT_TRUE(ReleaseLog().empty());
  EXPECT_EQ(list.Size(), 2);
  EXPECT_EQ(&list[1], firstEntry);
  EXPECT_EQ(objects[0]->ReferenceCount(), 2);
}

TYPED_TEST(HandleListTest, AssigningASmallerListReleasesTheEarlierEntriesLastToFirst) {
  using List = typename TestFixture::List;
  auto earlier = this->NewObjects(5);
  auto later = this->NewObjects(3);
  List large = this->ListOf({earlier[0], earlier[1], earlier[2], earlier[3], earlier[4]});
  const List small = this->ListOf({later[0], later[1], later[2]});
  ReleaseLog().clear();
  large = small;
  // Filtered to the earlier objects, because copying the entries of `small` may log releases of
  // the later ones.
  EXPECT_EQ(this->ReleasesAmong(earlier), this->Reversed(earlier));
  EXPECT_EQ(large.Size(), 3);
  EXPECT_TRUE(large == small);
  for (auto* object : earlier) EXPECT_EQ(object->ReferenceCount(), 1);
  // One reference from the creator, one from `small` and one from `large`.
  for (auto* object : later) EXPECT_EQ(object->ReferenceCount(), 3);
}

TYPED_TEST(HandleListTest, RemoveAllReleasesEveryEntryLastToFirstInEitherMode) {
  auto objects = this->NewObjects(3);
  // Both rounds use the same objects, so the counts must be back at 1 before the second list is
  // built.
  for (ORVCollec::MemoryHandling mode : {ORVCollec::KeepAllocatedMemory, ORVCollec::ReleaseAllocatedMemory}) {
    SCOPED_TRACE(mode);
    auto list = this->ListOf({objects[0], objects[1], objects[2]});
    ReleaseLog().clear();
    list.RemoveAll(mode);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(this->ReleasesAmong(objects), this->Reversed(objects));
    for (auto* object : objects) EXPECT_EQ(object->ReferenceCount(), 1);
    list.Append(typename TestFixture::Handle(objects[1]));
    EXPECT_EQ(list.Size(), 1) << "an emptied list takes entries again";
  }
}

TYPED_TEST(HandleListTest, NullHandlesBecomeNullEntriesThatTouchNoObject) {
  using List = typename TestFixture::List;
  using Handle = typename TestFixture::Handle;
  // An object that does not answer the list's interface: its handle is null.
  auto* stranger = new ORVBaseUnknown();
  List list;
  list.Append(Handle());
  // The handle's constructor asks the object for the list's interface and is refused, so Append
  // receives a null handle, the same as the default-constructed one above.
  list.Append(Handle(stranger));
  EXPECT_EQ(list.Size(), 2);
  EXPECT_TRUE(!list[1]);
  EXPECT_TRUE(!list[2]);
  EXPECT_EQ(stranger->ReferenceCount(), 1);
  {
    List copy(list);
    EXPECT_TRUE(copy == list);
    copy.RemoveAll(ORVCollec::ReleaseAllocatedMemory);
  }
  // Assigning an empty temporary releases the two null entries, which must reach no object.
  list = List();
  EXPECT_TRUE(ReleaseLog().empty());
  // The stranger is not a logging fake, so an unwanted release would not show in the log; its
  // count has to be checked directly.
  EXPECT_EQ(stranger->ReferenceCount(), 1);
  // It was not made through NewObject, so TearDown does not know it and the test gives back the
  // creator's reference.
  stranger->Release();
}

TYPED_TEST(HandleListTest, ListsCompareEqualWhenTheyDesignateTheSameObjectsInOrder) {
  auto* a = this->NewObject();
  auto* b = this->NewObject();
  using Object = typename TestFixture::Object;
  struct Case {
    const char* what;
    std::vector<Object*> left;
    std::vector<Object*> right;
    bool equal;
  };
  // The case of different sizes is settled by the sizes, 2 against 3, before any entry is read, so
  // the shorter list is not indexed past its end.
  const Case cases[] = {
      {"same objects, same order", {a, b}, {a, b}, true},
      {"same objects, other order", {a, b}, {b, a}, false},
      {"different sizes", {a, b}, {a, b, a}, false},
      {"both empty", {}, {}, true},
      {"null entries alike", {a, nullptr}, {a, nullptr}, true},
      {"null entry against an object", {a, nullptr}, {a, b}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    typename TestFixture::List left;
    typename TestFixture::List right;
    // ListOf takes an initializer_list and cannot accept these vectors, so the lists are filled by
    // hand.
    for (Object* object : c.left) left.Append(typename TestFixture::Handle(object));
    for (Object* object : c.right) right.Append(typename TestFixture::Handle(object));
    // The operators return int, and the test holds them to exactly 1 or 0. Both operand orders are
    // tried, as the comparison must be symmetric.
    EXPECT_EQ(left == right, c.equal ? 1 : 0);
    EXPECT_EQ(right == left, c.equal ? 1 : 0);
    EXPECT_EQ(left != right, c.equal ? 0 : 1);
    // Comparing a list with itself takes the shortcut on equal addresses, a path the two-list
    // comparisons do not reach.
    EXPECT_EQ(left == left, 1);
  }
}

TYPED_TEST(HandleListTest, IndexingGivesTheEntryHandleToReadOrReplace) {
  using Handle = typename TestFixture::Handle;
  auto objects = this->NewObjects(3);
  auto list = this->ListOf({objects[0], objects[1]});
  const auto& constList = list;
  // Equal addresses show that both overloads give access to the stored entry and not to a copy of
  // it.
  EXPECT_EQ(&constList[2], &list[2]);
  // Assigning through the index makes the entry give back its reference on objects[1] and take one
  // on objects[2]. That leaves counts of 1 and 2, with the list's size unchanged.
  list[2] = Handle(objects[2]);
  EXPECT_EQ(this->Designated(list), (std::vector<const ORVBaseUnknown*>{objects[0], objects[2]}));
  EXPECT_EQ(objects[1]->ReferenceCount(), 1);
  EXPECT_EQ(objects[2]->ReferenceCount(), 2);
  // With two entries the valid positions are 1 and 2, so 0 and 3 are the nearest positions outside
  // on either side.
  for (int position : {0, 3, -1}) {
    SCOPED_TRACE(position);
    EXPECT_THROW(list[position], ORVCollectionRangeError);
    EXPECT_THROW(constList[position], ORVCollectionRangeError);
  }
}

// The members of the effectivity element list only.
using EffectivityElementListTest = HandleListTest<EffectivityElementCase>;

TEST_F(EffectivityElementListTest, AppendingAListToItselfDoublesItOnce) {
  auto objects = NewObjects(3);
  auto list = ListOf({objects[0], objects[1], objects[2]});
  // The source grows while it is being read. Because its size, 3, is taken once, the loop stops at
  // six entries; rereading it for each copy would keep the end out of reach.
  list.Append(list);
  EXPECT_EQ(Designated(list), (std::vector<const ORVBaseUnknown*>{objects[0], objects[1], objects[2], objects[0],
                                                                  objects[1], objects[2]}));
  // One reference from the creator and two from the doubled list.
  for (auto* object : objects) EXPECT_EQ(object->ReferenceCount(), 3);
}

TEST_F(EffectivityElementListTest, AppendingAListAsksEachCopiedEntrysObjectOnce) {
  auto objects = NewObjects(3);
  List list = ListOf({objects[0], objects[1], objects[2]});
  List target;
  // Filling `list` has logged queries too, so the log is emptied to leave those of the list Append
  // alone.
  QueryLog().clear();
  target.Append(list);
  EXPECT_EQ((std::vector<const ORVBaseUnknown*>(objects.begin(), objects.end())), QueryLog());
}

TEST_F(EffectivityElementListTest, AppendingAnotherListCopiesItsEntriesInOrder) {
  auto objects = NewObjects(3);
  auto list = ListOf({objects[0]});
  const auto other = ListOf({objects[1], nullptr, objects[2]});
  list.Append(other);
  // The null entry keeps its place between its neighbours and is not skipped.
  EXPECT_EQ(Designated(list), (std::vector<const ORVBaseUnknown*>{objects[0], objects[1], nullptr, objects[2]}));
  // The creator, `other` and `list` hold one each: entries are copied, not moved out of the
  // source.
  EXPECT_EQ(objects[1]->ReferenceCount(), 3);
}

TEST_F(EffectivityElementListTest, RemovePositionReleasesOnlyThatEntry) {
  auto objects = NewObjects(3);
  auto list = ListOf({objects[0], objects[1], objects[2]});
  ReleaseLog().clear();
  list.RemovePosition(2);
  EXPECT_EQ(ReleasesAmong(objects), (std::vector<const ORVBaseUnknown*>{objects[1]}));
  // The object from position 3 now stands at position 2. Its count stays 2, since its entry moved
  // without being copied or released.
  EXPECT_EQ(Designated(list), (std::vector<const ORVBaseUnknown*>{objects[0], objects[2]}));
  EXPECT_EQ(objects[1]->ReferenceCount(), 1);
  EXPECT_EQ(objects[2]->ReferenceCount(), 2);
}

TEST_F(EffectivityElementListTest, RemovePositionOutsideTheListChangesNothing) {
  auto objects = NewObjects(2);
  auto list = ListOf({objects[0], objects[1]});
  ReleaseLog().clear();
  // The entry is looked up before anything is removed, and that lookup throws, so the log stays
  // empty and both entries remain.
  for (int position : {0, 3}) EXPECT_THROW(list.RemovePosition(position), ORVCollectionRangeError);
  EXPECT_TRUE(ReleaseLog().empty());
  EXPECT_EQ(list.Size(), 2);
}

// Locate, on the layer filter and camera lists.
template <class Case>
using LocatingListTest = HandleListTest<Case>;
using LocatingLists = ::testing::Types<LayerFilterCase, RepCameraPropertiesCase>;
// The alias gives these tests a suite name and type list of their own, so calls to Locate are
// compiled just for the two lists that have it.
TYPED_TEST_SUITE(LocatingListTest, LocatingLists, ListCaseNames);

TYPED_TEST(LocatingListTest, LocateFindsTheFirstMatchAtOrAfterFrom) {
  using Handle = typename TestFixture::Handle;
  auto* a = this->NewObject();
  auto* b = this->NewObject();
  auto* absent = this->NewObject();
  // Positions: `a` at 1 and 3, `b` at 2, a null entry at 4. `absent` stays out, yet is a real
  // object of the right type.
  const auto list = this->ListOf({a, b, a, nullptr});
  struct Case {
    const char* what;
    typename TestFixture::Object* sought;
    int from;
    int expected;
  };
  // Searching for `a` from 2 passes over position 1 and gives 3, while `b` from 3 finds nothing
  // and gives 0. From 5 the loop does not run, as the size is 4, and from 0 the search starts at
  // 1. A null handle matches the null entry, because two null pointers compare equal.
  const Case cases[] = {
      {"first occurrence", a, 1, 1},
      {"later occurrence", a, 2, 3},
      {"at from itself", b, 2, 2},
      {"none after from", b, 3, 0},
      {"not in the list", absent, 1, 0},
      {"from past the end", a, 5, 0},
      {"from below one searches all", a, 0, 1},
      {"a null entry", nullptr, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(list.Locate(Handle(c.sought), c.from), c.expected);
  }
}

}  // namespace
