// SPDX-License-Identifier: Apache-2.0
// Tests of the effectivity element ties: each of the eight operations forwarded with its result
// and out values, the ties' identity and meta-objects, their creation functions, and the
// identity members of the four element classes.
#include "velmora/effectivity/effectivity_element_ties.h"

#include <gtest/gtest.h>

#include <string>

#include "velmora/effectivity/effectivity_testing.h"
#include "velmora/platform/runtime/object_model.h"

namespace {

using effectivity_testing::BalancedObjectsTest;
using effectivity_testing::NewSerial;
using effectivity_testing::NewVariability;
using ElementHandle = ORVIExchangeEffectivityElement_var;
using ElementList = ORVListValORVIExchangeEffectivityElement_var;

// Everything one element answers to the eight queries, each asked with out values prepared by
// the caller, so that untouched arguments show.
struct Answers {
  // Has no initial value: Ask() fills all eight slots. The index is the operation's position in
  // the interface, counted from 0, so results[5] belongs to GetDateIntervalEffectivity and
  // results[6] to GetSerialEffectivity.
  HRESULT results[8];
  // 99 and "untouched" mark values that no query has written. Both sides of a comparison start
  // from the same marks, so an argument written on one side only shows up as a difference.
  EffectivityType type = static_cast<EffectivityType>(99);
  unsigned char indication = 99;
  ORVUnicodeString context{"untouched"};
  ConditionOperator conditionOperator = static_cast<ConditionOperator>(99);
  ElementList parameters;
  ORVUnicodeString dateStart{"untouched"}, dateEnd{"untouched"};
  ORVUnicodeString serialStart{"untouched"}, serialEnd{"untouched"};
  ORVExchangeVariabilityEffectivityInfos infos;
};

// A template so that the same eight calls can be made on the interface, which goes through the
// tie, and on the element's adapter class directly.
template <class Element>
Answers Ask(Element& element) {
  Answers answers;
  // The record's number gets its mark here, because Answers has no initializer for a member inside
  // infos.
  answers.infos.Number = 99;
  answers.results[0] = element.GetEffectivityType(answers.type);
  answers.results[1] = element.GetEffectivityIndication(answers.indication);
  answers.results[2] = element.GetEffectivityContext(answers.context);
  answers.results[3] = element.GetEffectivityConditionOperator(answers.conditionOperator);
  answers.results[4] = element.GetEffectivityConditionParameters(answers.parameters);
  answers.results[5] = element.GetDateIntervalEffectivity(answers.dateStart, answers.dateEnd);
  answers.results[6] = element.GetSerialEffectivity(answers.serialStart, answers.serialEnd);
  answers.results[7] = element.GetVariabilityEffectivity(answers.infos);
  return answers;
}

// Compares the results first and then every out value, including those a refused query should have
// left alone. Of infos.Values only the size is compared, so a difference in the texts of that list
// would not be noticed here.
void ExpectSameAnswers(const Answers& throughTie, const Answers& direct) {
  // Failures are reported with numbers from 1 to 8, one more than the index into results.
  for (int op = 0; op < 8; ++op) EXPECT_EQ(throughTie.results[op], direct.results[op]) << "operation " << op + 1;
  EXPECT_EQ(throughTie.type, direct.type);
  EXPECT_EQ(throughTie.indication, direct.indication);
  EXPECT_EQ(throughTie.context, direct.context);
  EXPECT_EQ(throughTie.conditionOperator, direct.conditionOperator);
  EXPECT_TRUE(throughTie.parameters == direct.parameters);
  EXPECT_EQ(throughTie.dateStart, direct.dateStart);
  EXPECT_EQ(throughTie.dateEnd, direct.dateEnd);
  EXPECT_EQ(throughTie.serialStart, direct.serialStart);
  EXPECT_EQ(throughTie.serialEnd, direct.serialEnd);
  EXPECT_EQ(throughTie.infos.Number, direct.infos.Number);
  EXPECT_EQ(throughTie.infos.Values.Size(), direct.infos.Values.Size());
  EXPECT_EQ(throughTie.infos.Text, direct.infos.Text);
}

using TieTest = BalancedObjectsTest;

// Each element is asked twice, through its tie and directly, and the answers must agree. The four
// indications, 2 to 5, differ so that an answer from the wrong element would show.
TEST_F(TieTest, EveryOperationReachesTheElementUnchanged) {
  auto* condition = new ORVExchangeConditionEffectivityElement(2, "condition");
  ElementList parameters;
  parameters.Append(NewSerial("1", "5"));
  parameters.Append(NewVariability());
  condition->SetConditionParameters(parameters);
  condition->SetConditionOperator(ConditionOperatorOr);
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(3, "dates");
  // Only the end date is set, so the query has to write one argument and leave the other, and the
  // tie must carry both effects back to the caller.
  dates->SetEndDate("2030-06-30");
  auto* serials = new ORVExchangeSerialEffectivityElement(4, "serials");
  serials->SetStartNumber("A-100");
  serials->SetEndNumber("A-900");
  auto* variability = new ORVExchangeVariabilityEffectivityElement(5, "variability");
  ORVExchangeVariabilityEffectivityInfos infos;
  infos.Number = 12;
  infos.Values.Append("option");
  infos.Text = "text";
  variability->SetVariabilityEffectivityInfos(infos);

  // The adapter is the common base of the four classes, which lets one loop query them directly
  // without knowing the class.
  ORVExchangeEffectivityElementAdapter* elements[] = {condition, dates, serials, variability};
  for (ORVExchangeEffectivityElementAdapter* element : elements) {
    SCOPED_TRACE(element->IsA());
    ElementHandle handle(element);
    ASSERT_FALSE(!handle);
    // Without this check the comparison below could be the element against itself: a handle
    // holding the element's own pointer would pass it without any forwarding.
    EXPECT_NE(handle.GetPointer(), static_cast<ORVBaseUnknown*>(element)) << "the handle holds a tie";
    ExpectSameAnswers(Ask(*handle.GetInterface()), Ask(*element));
  }
  // A few answers spelled out, so that a forwarding to the wrong query cannot agree by chance.
  ElementHandle dateHandle(dates);
  const Answers dateAnswers = Ask(*dateHandle.GetInterface());
  // One bound is enough for S_OK: the start date was never set, so dateStart keeps its mark while
  // dateEnd receives the date.
  EXPECT_EQ(dateAnswers.results[5], S_OK);
  EXPECT_EQ(dateAnswers.dateStart, "untouched");
  EXPECT_EQ(dateAnswers.dateEnd, "2030-06-30");
  // A date-interval element refuses the serial query. Had the tie sent operation 7 to the date
  // query, this would be S_OK, as in results[5].
  EXPECT_EQ(dateAnswers.results[6], E_NOTIMPL);
  EXPECT_EQ(dateAnswers.type, EffectivityDateInterval);
  ElementHandle conditionHandle(condition);
  const Answers conditionAnswers = Ask(*conditionHandle.GetInterface());
  EXPECT_EQ(conditionAnswers.type, EffectivityCondition);
  EXPECT_EQ(conditionAnswers.conditionOperator, ConditionOperatorOr);
  EXPECT_EQ(conditionAnswers.parameters.Size(), 2);
  EXPECT_EQ(conditionAnswers.indication, 2);
  ElementHandle variabilityHandle(variability);
  EXPECT_EQ(Ask(*variabilityHandle.GetInterface()).infos.Number, 12);

  // Gives back the references from new. The three handles declared after the loop are still in
  // scope, so their elements live on until those handles are destroyed at the end of the test.
  for (ORVBaseUnknown* element : elements) element->Release();
}

// Follows two separate counts: the element's, raised by the tie, and the tie's own, raised by
// handles.
TEST_F(TieTest, TheTieStandsForTheElementAndKeepsItAlive) {
  auto* serials = new ORVExchangeSerialEffectivityElement(1, "");
  ElementHandle handle(serials);
  ASSERT_FALSE(!handle);
  // One reference comes from new and one from the tie. The handle's reference is on the tie and
  // does not count here.
  EXPECT_EQ(serials->ReferenceCount(), 2) << "the tie holds one reference on its element";
  EXPECT_EQ(handle->ReferenceCount(), 1);
  // The two pointers differ, yet they compare as equal because equal_to treats the tie and its
  // element as one object.
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(handle.GetPointer(), serials));
  EXPECT_EQ(handle->GetImpl(), static_cast<ORVBaseUnknown*>(serials));

  // The tie answers its interface with itself and identity queries with the element.
  ElementHandle again(handle.GetPointer());
  // Making a handle from a tie does not stack a second tie on the first. The same tie gains a
  // reference instead, so its count goes from 1 to 2.
  EXPECT_EQ(again.GetPointer(), handle.GetPointer());
  EXPECT_EQ(handle->ReferenceCount(), 2);
  void* identity = nullptr;
  ASSERT_EQ(handle->QueryInterface(IID_ORVBaseUnknown, &identity), S_OK);
  // The cast to ORVBaseUnknown comes before the one to void*, because a void pointer keeps only an
  // address and a base part need not share the address of the whole object.
  EXPECT_EQ(identity, static_cast<void*>(static_cast<ORVBaseUnknown*>(serials)));
  // A successful QueryInterface adds a reference to the element. Unless it is given back here, the
  // count checked after the creator's release would be 2 instead of 1.
  static_cast<ORVBaseUnknown*>(identity)->Release();

  serials->Release();  // the creator lets go; the tie still holds the element
  EXPECT_EQ(serials->ReferenceCount(), 1);
  EffectivityType type = EffectivityUnknown;
  // The query still has to reach a live element, although the tie's reference is now the only one
  // left.
  EXPECT_EQ(handle->GetEffectivityType(type), S_OK);
  EXPECT_EQ(type, EffectivitySerial);
}

// Reaches the meta-object through two ties, the static member and the dictionary, and expects the
// same pointer each time.
TEST_F(TieTest, TiesOfOneClassShareOneMetaObject) {
  const char kTieName[] = "TIEORVIExchangeEffectivityElementORVExchangeDateIntervalEffectivityElement";
  // Has to be read before the first handle is made, since making a tie may already request the
  // meta-object. The count belongs to the whole process, hence the comparison with its earlier
  // value: 0 may become 1, while 1 must stay 1.
  const int requestsBefore = ORVTieMetaObjectRequests(kTieName);  // 0 in a process of its own
  auto* first = new ORVExchangeDateIntervalEffectivityElement(1, "");
  auto* second = new ORVExchangeDateIntervalEffectivityElement(2, "");
  ElementHandle firstHandle(first);
  ElementHandle secondHandle(second);
  ASSERT_FALSE(!firstHandle);
  ASSERT_FALSE(!secondHandle);
  ORVMetaClass* meta = firstHandle->GetMetaObject();
  EXPECT_EQ(secondHandle->GetMetaObject(), meta);
  EXPECT_EQ(TIEORVIExchangeEffectivityElementORVExchangeDateIntervalEffectivityElement::MetaObject(), meta);
  EXPECT_EQ(ORVDictionaryFindMetaObject("TIEORVIExchangeEffectivityElementORVExchangeDateIntervalEffectivityElement"),
            meta);
  EXPECT_STREQ(meta->GetName(), "TIEORVIExchangeEffectivityElementORVExchangeDateIntervalEffectivityElement");
  EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClassTie);
  EXPECT_EQ(meta->GetClassId(), IID_ORVIExchangeEffectivityElement);
  // The tie's meta-object links both sides: its base is the interface's meta-object and its second
  // is that of the element class.
  EXPECT_EQ(meta->GetBaseMetaObject(), ORVIExchangeEffectivityElement::MetaObject());
  EXPECT_EQ(meta->GetSecondMetaObject(), ORVExchangeDateIntervalEffectivityElement::MetaObject());
  EXPECT_STREQ(meta->GetFWname(), "");
  // Sharing stops at the class: the tie of another element class has a meta-object of its own.
  EXPECT_NE(TIEORVIExchangeEffectivityElementORVExchangeSerialEffectivityElement::MetaObject(), meta);
  // Two ties and the direct calls above asked the runtime once at most, and only if no earlier
  // test of this process had.
  EXPECT_EQ(ORVTieMetaObjectRequests(kTieName), requestsBefore == 0 ? 1 : requestsBefore);
  first->Release();
  second->Release();
}

// Calls the creation functions directly, without handles, so the test itself owns each returned
// tie and has to release it.
TEST_F(TieTest, CreationFunctionsTieOnlyTheirOwnClass) {
  using Create = ORVFillDictionary::TieCreationFunction;
  auto* condition = new ORVExchangeConditionEffectivityElement();
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(1, "");
  auto* serials = new ORVExchangeSerialEffectivityElement(1, "");
  auto* variability = new ORVExchangeVariabilityEffectivityElement();
  struct Case {
    Create create;
    ORVExchangeEffectivityElementAdapter* own;
    ORVExchangeEffectivityElementAdapter* other;
  };
  // The rows form a ring: each row's other is the next row's own, and the last row returns to
  // condition. Every element is therefore tied once and refused once.
  const Case cases[] = {
      {&CreateTIEORVIExchangeEffectivityElementORVExchangeConditionEffectivityElement, condition, dates},
      {&CreateTIEORVIExchangeEffectivityElementORVExchangeDateIntervalEffectivityElement, dates, serials},
      {&CreateTIEORVIExchangeEffectivityElementORVExchangeSerialEffectivityElement, serials, variability},
      {&CreateTIEORVIExchangeEffectivityElementORVExchangeVariabilityEffectivityElement, variability, condition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own->IsA());
    // Null is passed as the second argument, as the runtime does.
    ORVBaseUnknown* tie = c.create(c.own, nullptr);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->ReferenceCount(), 1);
    EXPECT_EQ(c.own->ReferenceCount(), 2);
    EXPECT_EQ(tie->GetImpl(), static_cast<ORVBaseUnknown*>(c.own));
    EXPECT_EQ(tie->AddRef(), 2u);
    EXPECT_EQ(tie->Release(), 1u);
    // The last release destroys the tie, which gives up its reference on the element, so that
    // count falls from 2 back to 1.
    EXPECT_EQ(tie->Release(), 0u);
    EXPECT_EQ(c.own->ReferenceCount(), 1);

    EXPECT_EQ(c.create(nullptr, nullptr), nullptr);
    EXPECT_EQ(c.create(c.other, nullptr), nullptr) << "an element of another class is not tied";
    // A refused creation must not keep a reference. The expected 1 also relies on earlier rows
    // having released their ties: condition, refused in the last row, was tied in the first.
    EXPECT_EQ(c.other->ReferenceCount(), 1);
  }
  // Going through own alone releases each of the four elements exactly once, because no element is
  // own in two rows.
  for (const Case& c : cases) c.own->Release();
}

// The identity members, the same for each of the four element classes.
template <class C>
class ElementIdentityTest : public ::testing::Test {};
using ElementClasses =
    ::testing::Types<ORVExchangeConditionEffectivityElement, ORVExchangeDateIntervalEffectivityElement,
                     ORVExchangeSerialEffectivityElement, ORVExchangeVariabilityEffectivityElement>;

// Declared without a body on purpose of the list above: a class added to ElementClasses without a
// specialization here fails at link time.
template <class C>
const char* ShortName();
template <>
const char* ShortName<ORVExchangeConditionEffectivityElement>() {
  return "Condition";
}
template <>
const char* ShortName<ORVExchangeDateIntervalEffectivityElement>() {
  return "DateInterval";
}
template <>
const char* ShortName<ORVExchangeSerialEffectivityElement>() {
  return "Serial";
}
template <>
const char* ShortName<ORVExchangeVariabilityEffectivityElement>() {
  return "Variability";
}
struct ElementClassNames {
  // googletest calls this for each type in the list and puts the result in the test's name, as in
  // ElementIdentityTest/Serial, in place of a bare index. The index argument is not needed.
  template <class C>
  static std::string GetName(int) {
    return ShortName<C>();
  }
};
TYPED_TEST_SUITE(ElementIdentityTest, ElementClasses, ElementClassNames);

// Runs once for each element class, with TypeParam standing for the class. The static members are
// checked first, then the same facts through an instance.
TYPED_TEST(ElementIdentityTest, AnswersFromTheMetaObjectRetrievedByItsName) {
  ORVMetaClass* meta = TypeParam::MetaObject();
  ASSERT_NE(meta, nullptr);
  const char* name = TypeParam::ClassName();
  EXPECT_EQ(ORVDictionaryFindMetaObject(name), meta);
  EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClassImplementation);
  EXPECT_EQ(meta->GetBaseMetaObject(), ORVBaseUnknown::MetaObject()) << "not the adapter's";
  EXPECT_STREQ(meta->GetFWname(), "Velmora");
  EXPECT_EQ(meta->GetObjectSize(), sizeof(TypeParam));
  EXPECT_EQ(TypeParam::ClassId(), meta->GetClassId());
  EXPECT_EQ(TypeParam::CreateItself(), nullptr);

  TypeParam* element = new TypeParam(1, "");
  // EXPECT_EQ on C strings compares addresses, not text, so IsA() has to return the very pointer
  // that ClassName() returns.
  EXPECT_EQ(element->IsA(), name) << "one and the same name";
  EXPECT_EQ(element->GetMetaObject(), meta);
  EXPECT_TRUE(element->IsAKindOf(name));
  EXPECT_TRUE(element->IsAKindOf("ORVBaseUnknown"));
  // The adapter is a C++ base of the element but has no place in the meta-object chain, which goes
  // straight to ORVBaseUnknown, so asking by its name is answered with false.
  EXPECT_FALSE(element->IsAKindOf("ORVExchangeEffectivityElementAdapter"));
  element->Release();
}

// Spells the names out, because the typed test takes them from ClassName() itself and would not
// notice a changed one.
TEST(ElementIdentity, EachClassHasItsOwnNameAndIdentifier) {
  EXPECT_STREQ(ORVExchangeConditionEffectivityElement::ClassName(), "ORVExchangeConditionEffectivityElement");
  EXPECT_STREQ(ORVExchangeDateIntervalEffectivityElement::ClassName(), "ORVExchangeDateIntervalEffectivityElement");
  EXPECT_STREQ(ORVExchangeSerialEffectivityElement::ClassName(), "ORVExchangeSerialEffectivityElement");
  EXPECT_STREQ(ORVExchangeVariabilityEffectivityElement::ClassName(), "ORVExchangeVariabilityEffectivityElement");
  EXPECT_NE(ORVExchangeDateIntervalEffectivityElement::ClassId(), ORVExchangeSerialEffectivityElement::ClassId());
}

}  // namespace
