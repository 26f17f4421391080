// Tests of the object-model runtime: queries through direct and tie bindings, handles, reference
// counts, meta-objects under concurrent first use, components, modules and exit callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/components.h"
#include "velmora/platform/runtime/exit_callback.h"
#include "velmora/platform/runtime/om_module.h"
#include "velmora/platform/system/guid_text.h"
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

// {9F2C4E61-0A3B-4C5D-8E7F-102132435465}: an interface nothing answers.
constexpr GUID kUnknownIid = {0x9F2C4E61, 0x0A3B, 0x4C5D, {0x8E, 0x7F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};

// Returns the answer as an ORVBaseUnknown and, if asked, the HRESULT through result. A non-null
// answer carries a reference that the caller must release. The cast from void* relies on the
// runtime storing an ORVBaseUnknown pointer there, as QueryThroughDictionary does.
ORVBaseUnknown* Query(ORVBaseUnknown* object, const GUID& iid, HRESULT* result = nullptr) {
  void* answer = reinterpret_cast<void*>(0x1);  // a failed query must overwrite it with null
  const HRESULT hr = object->QueryInterface(iid, &answer);
  if (result) *result = hr;
  return static_cast<ORVBaseUnknown*>(answer);
}

TEST(RuntimeQuery, BaseIdentifierAnswersTheObjectWithAReference) {
  auto* circle = new Circle();
  ORVBaseUnknown* answer = Query(circle, IID_ORVBaseUnknown);
  EXPECT_EQ(answer, circle);
  // The creator holds one reference and the answer adds the second, hence one Release for each
  // below.
  EXPECT_EQ(circle->ReferenceCount(), 2);
  answer->Release();
  circle->Release();
}

TEST(RuntimeQuery, UnansweredQueriesFailAndNullTheOutPointer) {
  BindShapes();
  auto* circle = new Circle();
  HRESULT hr = S_OK;
  // No binding matches this identifier, so the search climbs the whole base chain of Circle before
  // it gives up.
  EXPECT_EQ(Query(circle, kUnknownIid, &hr), nullptr);
  EXPECT_LT(hr, 0);
  EXPECT_EQ(circle->QueryInterface(kUnknownIid, nullptr), E_FAIL);
  // Neither failed query may leave a reference behind, or the single Release below would not free
  // the circle.
  EXPECT_EQ(circle->ReferenceCount(), 1);
  circle->Release();
}

TEST(RuntimeQuery, DirectBindingCastsTheObject) {
  BindShapes();
  // Sampled before the object exists and compared at the end, so the check holds whatever number
  // of objects earlier tests left alive.
  const long live = ORVLiveObjectCount();
  auto* square = new Square();
  {
    ORVBaseUnknown_var handle;
    handle.CastTo(square, kShapeIid);
    ASSERT_FALSE(!handle);
    // A direct binding answers with the object itself, not a tie, so the addresses match and the
    // count is 2: the creator's reference and the handle's.
    EXPECT_EQ(handle.GetPointer(), static_cast<ORVBaseUnknown*>(square));
    EXPECT_EQ(static_cast<IShape*>(handle.GetPointer())->Sides(), 4);
    EXPECT_EQ(square->ReferenceCount(), 2);
  }
  // The handle went out of scope with the block and gave its reference back.
  EXPECT_EQ(square->ReferenceCount(), 1);
  square->Release();
  EXPECT_EQ(ORVLiveObjectCount(), live);
}

TEST(RuntimeQuery, TieBindingForwardsAndKeepsTheObjectAlive) {
  BindShapes();
  const int destroyedBefore = Counted::Destroyed();
  const long live = ORVLiveObjectCount();
  auto* circle = new Circle();
  // The tie is a separate object made by the binding's create function; the reference returned
  // here belongs to the tie, not to the circle.
  ORVBaseUnknown* tie = Query(circle, kShapeIid);
  ASSERT_NE(tie, nullptr);
  EXPECT_NE(tie, static_cast<ORVBaseUnknown*>(circle));
  EXPECT_EQ(static_cast<IShape*>(tie)->Sides(), 0);
  EXPECT_EQ(tie->GetImpl(), static_cast<ORVBaseUnknown*>(circle));
  // The addresses differ, yet both comparisons must treat the tie and the circle it stands for as
  // the same object.
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(tie, circle));
  EXPECT_TRUE(tie->IsEqual(circle));

  // The tie answers its own interface with itself and identity queries with the object.
  ORVBaseUnknown* again = Query(tie, kShapeIid);
  // Asking a tie for its own interface must not create a second tie on top of the first.
  EXPECT_EQ(again, tie);
  again->Release();
  ORVBaseUnknown* identity = Query(tie, IID_ORVBaseUnknown);
  EXPECT_EQ(identity, static_cast<ORVBaseUnknown*>(circle));
  identity->Release();

  circle->Release();  // the creator lets go; the tie still holds the circle
  EXPECT_EQ(Counted::Destroyed(), destroyedBefore);
  tie->Release();
  // Dropping the last reference to the tie also lets go of the circle, so exactly one more
  // destruction is counted; the live count then shows that the tie itself is gone too.
  EXPECT_EQ(Counted::Destroyed(), destroyedBefore + 1);
  EXPECT_EQ(ORVLiveObjectCount(), live);
}

// QueryThroughDictionary starts at the meta-object of the object's own class and moves to the base
// when it finds no active binding, which is how the binding of Circle can serve a Ring.
TEST(RuntimeQuery, BindingOfABaseClassServesDerivedClasses) {
  BindShapes();
  auto* ring = new Ring();
  ORVBaseUnknown* tie = Query(ring, kShapeIid);
  ASSERT_NE(tie, nullptr);
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(tie, ring));
  EXPECT_TRUE(ring->IsAKindOf("Circle"));
  EXPECT_FALSE(ring->IsAKindOf("Square"));
  tie->Release();
  ring->Release();
}

TEST(RuntimeQuery, QueryByInterfaceName) {
  BindShapes();
  auto* square = new Square();
  ORVBaseUnknown* answer = square->QueryInterface("IShape");
  EXPECT_EQ(answer, static_cast<ORVBaseUnknown*>(square));
  // EXPECT_EQ does not stop the test, so a failed query can reach this line with a null answer.
  if (answer) answer->Release();
  EXPECT_EQ(square->QueryInterface("NoSuchInterface"), nullptr);
  EXPECT_EQ(square->ReferenceCount(), 1);
  square->Release();
}

TEST(RuntimeHandles, CopiesAssignmentsAndMovesBalanceReferences) {
  auto* circle = new Circle();
  auto* other = new Circle();
  {
    ORVBaseUnknown_var first(circle);
    EXPECT_EQ(circle->ReferenceCount(), 2);
    ORVBaseUnknown_var copy(first);
    EXPECT_EQ(circle->ReferenceCount(), 3);
    const ORVBaseUnknown_var& self = copy;
    copy = self;  // self-assignment keeps the reference
    EXPECT_EQ(circle->ReferenceCount(), 3);
    copy = other;
    // Assigning over a handle releases what it held: circle drops from 3 to 2 while other rises
    // from 1 to 2.
    EXPECT_EQ(circle->ReferenceCount(), 2);
    EXPECT_EQ(other->ReferenceCount(), 2);
    // A move hands the reference over without touching the count, so other stays at 2 and the
    // source is left null.
    ORVBaseUnknown_var moved(std::move(copy));
    EXPECT_TRUE(!copy);
    EXPECT_EQ(other->ReferenceCount(), 2);
    // Assigning an empty handle is the way to let go early; only the creator's reference to other
    // remains.
    moved = ORVBaseUnknown_var();
    EXPECT_EQ(other->ReferenceCount(), 1);
    first.CastTo(first.GetPointer(), IID_ORVBaseUnknown);  // casting its own pointer is safe
    EXPECT_EQ(circle->ReferenceCount(), 2);
  }
  EXPECT_EQ(circle->ReferenceCount(), 1);
  circle->Release();
  other->Release();
}

TEST(RuntimeHandles, NullHandlesAndFailedCasts) {
  ORVBaseUnknown_var empty;
  EXPECT_TRUE(!empty);
  // Dereferencing an empty handle must throw instead of calling through a null pointer.
  EXPECT_THROW(empty->AddRef(), ORVNullVarError);
  EXPECT_THROW(ORVBaseUnknown_var::ThrowErrorNullVar(), std::logic_error);

  auto* circle = new Circle();
  ORVBaseUnknown_var handle(circle);
  // A failed cast empties the handle rather than keeping its old object, so the count falls from 2
  // to 1.
  handle.CastTo(circle, kUnknownIid);
  EXPECT_TRUE(!handle);
  EXPECT_EQ(circle->ReferenceCount(), 1);
  handle.CastTo(nullptr, IID_ORVBaseUnknown);
  EXPECT_TRUE(!handle);

  // Two nulls count as equal, but null and an object do not, whichever side the null is on.
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to_symmetric(nullptr, nullptr));
  EXPECT_FALSE(ORVBaseUnknown_var::equal_to_symmetric(nullptr, circle));
  EXPECT_FALSE(ORVBaseUnknown_var::equal_to(circle, nullptr));
  circle->Release();
}

// Takes and drops a reference on itself while being destroyed.
class SelfReferencingOnDestruction : public Counted {
 public:
  // The count has already run out when this destructor starts. If the Release here were taken for
  // the last one again, a second delete would begin on the same object.
  ~SelfReferencingOnDestruction() override {
    AddRef();
    Release();
  }
};

TEST(RuntimeReferenceCounts, ReentrantReferencesDuringDestructionDoNotDestroyTwice) {
  const int destroyedBefore = Counted::Destroyed();
  (new SelfReferencingOnDestruction())->Release();
  EXPECT_EQ(Counted::Destroyed(), destroyedBefore + 1);
}

TEST(RuntimeMetaObjects, RetrievalByNameIsStableAndOncePerName) {
  ORVMetaClass* first = Circle::MetaObject();
  EXPECT_EQ(Circle::MetaObject(), first);
  EXPECT_STREQ(first->GetName(), "Circle");
  EXPECT_STREQ(first->GetFWname(), "Tests");
  EXPECT_EQ(first->GetTypeOfClass(), TypeOfClassImplementation);
  EXPECT_EQ(first->GetBaseMetaObject(), ORVBaseUnknown::MetaObject());
  EXPECT_EQ(first->GetObjectSize(), sizeof(Circle));
  // Class identifiers must differ because QueryThroughDictionary compares them with the requested
  // identifier and answers with the object itself on a match.
  EXPECT_NE(first->GetClassId(), Square::MetaObject()->GetClassId());
  EXPECT_EQ(ORVDictionaryFindMetaObject("Circle"), first);
}

TEST(RuntimeMetaObjects, ConcurrentFirstUseBuildsOneMetaObject) {
  constexpr int kThreads = 10;
  std::vector<ORVMetaClass*> seen(kThreads, nullptr);
  // Holds every thread at the spin loop until all are created, so that their first requests for
  // the name overlap as closely as possible.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      // Each thread writes only its own element of a vector sized beforehand, so no lock is
      // needed; the joins make the results visible to the checks.
      seen[static_cast<std::size_t>(i)] =
          qel::internal::fct_RetrieveMetaObject("RacedClass", 1, ORVBaseUnknown::MetaObject(), "ORVNull", "Tests", 8);
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  for (ORVMetaClass* meta : seen) EXPECT_EQ(meta, seen[0]);
  // The loop above would also pass if every thread had received null, so one result is checked on
  // its own.
  EXPECT_NE(seen[0], nullptr);
}

TEST(RuntimeMetaObjects, TieMetaObjectIsBuiltOncePerPair) {
  ORVMetaClass* tie = TieShapeCircle::TieMeta();
  // Asking again for the same interface and class must return the existing meta-object, not build
  // another.
  EXPECT_EQ(qel::internal::Tie_InitMetaObject(kShapeIid, "IShape", IShape::MetaObject(), Circle::MetaObject(), 6), tie);
  // The name is TIE followed by the interface name and the class name: TIE + IShape + Circle.
  EXPECT_STREQ(tie->GetName(), "TIEIShapeCircle");
  EXPECT_STREQ(tie->GetFWname(), "");
  EXPECT_EQ(tie->GetTypeOfClass(), TypeOfClassTie);
  // The tie carries the interface's identifier as its class identifier, so the class check in
  // QueryThroughDictionary can match it and answer with the tie itself.
  EXPECT_EQ(tie->GetClassId(), kShapeIid);
}

TEST(RuntimeMetaObjects, ConstructionRejectsMissingIdentity) {
  // The constructor throws, so the new expression frees its own memory and there is nothing to
  // delete.
  EXPECT_THROW(new ORVMetaClass(nullptr, "X", nullptr, nullptr, TypeOfClassInterface), std::invalid_argument);
  EXPECT_THROW(new ORVMetaClass(&kShapeIid, nullptr, nullptr, nullptr, TypeOfClassInterface), std::invalid_argument);
}

TEST(RuntimeGuard, AllowsNestedAcquisitionAndExcludesOtherThreads) {
  std::atomic<bool> otherEntered{false};
  // Declared outside the guarded block because it is joined after outer is released; joining
  // inside would deadlock, with the thread waiting for the guard and the guard waiting for the
  // join.
  std::thread other;
  {
    qel::internal::om_guard outer;
    {
      // The end of this scope undoes one of two acquisitions, so the thread started below must
      // still be kept out.
      qel::internal::om_guard nested;  // building a tie's meta-object nests the guard
    }
    other = std::thread([&] {
      qel::internal::om_guard guard;
      otherEntered = true;
    });
    // Gives the other thread time to start and reach the guard before the flag is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherEntered.load());
  }
  other.join();
  EXPECT_TRUE(otherEntered.load());
}

ORVBaseUnknown* MakeSquare() { return new Square(); }
ORVBaseUnknown* MakeNothing() { return nullptr; }

TEST(RuntimeComponents, InstantiationAnswersTheComponentsAnswer) {
  BindShapes();
  const long live = ORVLiveObjectCount();
  ASSERT_EQ(ORVRegisterComponentFactory("TestSquare", &MakeSquare), S_OK);
  void* answer = nullptr;
  ASSERT_GE(ORVInstantiateComponent("TestSquare", kShapeIid, &answer), 0);
  ASSERT_NE(answer, nullptr);
  // The void pointer is cast back to ORVBaseUnknown first, the type it was stored as, and only
  // then down to IShape; a direct cast would skip any pointer adjustment between the two.
  auto* shape = static_cast<IShape*>(static_cast<ORVBaseUnknown*>(answer));
  EXPECT_EQ(shape->Sides(), 4);
  // The new square starts with one reference and the query adds another, so a count of 1 shows
  // that the factory's reference was dropped.
  EXPECT_EQ(shape->ReferenceCount(), 1);  // the caller's reference only
  shape->Release();
  EXPECT_EQ(ORVLiveObjectCount(), live);
}

TEST(RuntimeComponents, FailuresAnswerNegativeWithANullPointer) {
  BindShapes();
  const long live = ORVLiveObjectCount();
  // The preceding test leaves this name registered, so registering a name again must return S_OK
  // as well.
  ASSERT_EQ(ORVRegisterComponentFactory("TestSquare", &MakeSquare), S_OK);
  ASSERT_EQ(ORVRegisterComponentFactory("TestNothing", &MakeNothing), S_OK);
  struct Case {
    const char* name;
    GUID iid;
  } cases[] = {
      {"NoSuchComponent", kShapeIid}, {"TestSquare", kUnknownIid}, {"TestNothing", kShapeIid}, {nullptr, kShapeIid}};
  // The cases are an unregistered name, an interface the component does not answer, a factory that
  // returns null, and a null name.
  for (const Case& c : cases) {
    void* answer = reinterpret_cast<void*>(0x1);
    EXPECT_LT(ORVInstantiateComponent(c.name, c.iid, &answer), 0) << (c.name ? c.name : "null");
    EXPECT_EQ(answer, nullptr);
  }
  EXPECT_EQ(ORVInstantiateComponent("TestSquare", kShapeIid, nullptr), E_FAIL);
  EXPECT_EQ(ORVLiveObjectCount(), live);  // the refused object was freed
  EXPECT_EQ(ORVRegisterComponentFactory(nullptr, &MakeSquare), E_FAIL);
  EXPECT_EQ(ORVUnregisterComponentFactory("TestSquare"), S_OK);
  // Removing a name that is no longer registered gives S_FALSE, which is not negative and so is
  // not a failure code.
  EXPECT_EQ(ORVUnregisterComponentFactory("TestSquare"), S_FALSE);
}

int g_registrationCalls = 0;
ORVOMModule* g_testModule = nullptr;
// Counts its calls and makes one dictionary registration per call, so the test can compare the
// call count with the growth of the registration log.
ORVOMModule* CountingRegistration() {
  ++g_registrationCalls;
  ORVFillDictionary::Register(kShapeIid, IShape::MetaObject());
  return g_testModule;
}

TEST(RuntimeModules, RegistrationListRunsOnceOnFirstNeedSkippingNulls) {
  static const ORVRegistrationFunction list[] = {nullptr, &CountingRegistration, nullptr, &CountingRegistration,
                                                 nullptr};
  ORVRunModuleRegistrations();  // nothing else pending afterwards
  IShape::MetaObject();         // its own registration is not the list's
  g_registrationCalls = 0;
  const int logged = ORVRegistrationCount();
  // The end pointer is exclusive, so the range holds four entries, null, function, null, function,
  // and gives two calls; the fifth entry lies outside it.
  ORVOMModule module(ORVOMModuleInfo{&list[0], &list[4]});
  g_testModule = &module;
  EXPECT_EQ(g_registrationCalls, 0);  // recorded, not run

  auto* circle = new Circle();
  Query(circle, kUnknownIid);  // a query is a first need
  EXPECT_EQ(g_registrationCalls, 2);
  EXPECT_EQ(ORVRunModuleRegistrations(), 0);
  EXPECT_EQ(g_registrationCalls, 2);
  // Both calls register the same interface, yet each adds its own log entry, at indexes logged and
  // logged + 1.
  ASSERT_EQ(ORVRegistrationCount(), logged + 2);
  ORVRegistrationRecord record;
  ASSERT_TRUE(ORVRegistrationAt(logged, record));
  EXPECT_STREQ(record.interfaceName, "IShape");
  EXPECT_EQ(record.isBinding, 0);
  EXPECT_EQ(record.iid, kShapeIid);
  EXPECT_FALSE(ORVRegistrationAt(logged + 2, record));
  circle->Release();
}

TEST(RuntimeModules, AnUnloadedModulesListNeverRuns) {
  static const ORVRegistrationFunction list[] = {nullptr, &CountingRegistration, nullptr};
  ORVRunModuleRegistrations();
  g_registrationCalls = 0;
  { ORVOMModule module(ORVOMModuleInfo{&list[0], &list[2]}); }
  // The destroyed module took its entry out of the registry, so this run finds nothing to call,
  // although the constructor had raised the pending flag.
  EXPECT_EQ(ORVRunModuleRegistrations(), 0);
  EXPECT_EQ(g_registrationCalls, 0);
}

std::vector<int> g_exitCalls;
int RecordExit(int value) {
  g_exitCalls.push_back(value);
  return 0;
}

TEST(RuntimeExitCallbacks, EachRecordedCallbackRunsOnce) {
  qel::internal::exit_callback first(&RecordExit, 3);
  qel::internal::exit_callback second(&RecordExit, 7);
  // With no function to call, this callback counts as done from the start, which is why its flag
  // is already true below.
  qel::internal::exit_callback none(nullptr, 1);
  EXPECT_FALSE(first.flag);
  EXPECT_TRUE(none.flag);
  EXPECT_NE(first.identifier, second.identifier);
  // Callbacks run in the order of the identifiers passed, not of their creation, so 7 is recorded
  // before 3; the unknown identifier is skipped.
  qel::internal::exit_callback::call({second.identifier, first.identifier, 12345});
  EXPECT_EQ(g_exitCalls, (std::vector<int>{7, 3}));
  // The first callback has already run, so naming it again adds nothing and the size stays 2.
  qel::internal::exit_callback::call({first.identifier});
  EXPECT_EQ(g_exitCalls.size(), 2u);
}

TEST(GuidText, RegistryFormRoundTripAndRejects) {
  GUID parsed{};
  ASSERT_TRUE(ORVGuidFromString("{80A14E0B-8C20-0000-0280-030B9D000000}", parsed));
  // The first three fields are stored as little-endian integers, so 80A14E0B becomes 0B 4E A1 80
  // and 8C20 becomes 20 8C; the last eight bytes keep the order of the text.
  const unsigned char expected[16] = {0x0B, 0x4E, 0xA1, 0x80, 0x20, 0x8C, 0x00, 0x00,
                                      0x02, 0x80, 0x03, 0x0B, 0x9D, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(&parsed, expected, 16), 0);
  EXPECT_EQ(ORVGuidToString(parsed), "{80A14E0B-8C20-0000-0280-030B9D000000}");
  // Lower-case hex digits must parse too.
  ASSERT_TRUE(ORVGuidFromString("{3e1a7c52-9b04-4d6f-8a21-5c7e0b9d4f13}", parsed));
  EXPECT_EQ(parsed, kShapeIid);
  // The rejected texts are empty, one digit short, without braces, with a non-hex digit, and with
  // a trailing character.
  for (const char* bad : {"", "{80A14E0B-8C20-0000-0280-030B9D00000}", "80A14E0B-8C20-0000-0280-030B9D000000",
                          "{80A14E0B-8C20-0000-0280-030B9D00000G}", "{80A14E0B-8C20-0000-0280-030B9D000000}x"}) {
    // Starts from a known value so that a parser that writes some fields before failing is caught.
    GUID untouched = kShapeIid;
    EXPECT_FALSE(ORVGuidFromString(bad, untouched)) << bad;
    EXPECT_EQ(untouched, kShapeIid);
  }
}

}  // namespace
