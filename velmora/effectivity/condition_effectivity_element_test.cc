// SPDX-License-Identifier: Apache-2.0
// Tests of the condition element's parameters: how it classifies itself from them, which ones it
// keeps, and the references it holds on them through copies, assignments and its destruction.
#include "velmora/effectivity/condition_effectivity_element.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velmora/effectivity/effectivity_testing.h"

namespace {

using effectivity_testing::BalancedObjectsTest;
using effectivity_testing::NewCondition;
using effectivity_testing::NewDateInterval;
using effectivity_testing::NewForeign;
using effectivity_testing::NewSerial;
using effectivity_testing::NewVariability;
using ElementList = ORVListValORVIExchangeEffectivityElement_var;
using ElementHandle = ORVIExchangeEffectivityElement_var;

// The tests build lists of fresh elements, hand them to a condition through
// SetConditionParameters, and read back the type and the kept parameters through its queries. The
// small makers below supply usable, null and odd elements, so that a table row can name its input.
// Other tests cover repeated calls, a condition's own list, a condition among its own parameters,
// and reference counts. Conditions are created with new and ended with Release, so a test that
// adds one must release it as well.
EffectivityType TypeOf(ORVExchangeConditionEffectivityElement& condition) {
  EffectivityType type = EffectivityUnknown;
  EXPECT_EQ(condition.GetEffectivityType(type), S_OK);
  return type;
}

// Parameters by kind, each a fresh element.
ElementHandle DateInterval() { return NewDateInterval("2024-01-01", "2024-12-31"); }
ElementHandle Serial() { return NewSerial("100", "200"); }
ElementHandle Variability() { return NewVariability(); }
// A nested condition reports 8, which already carries a condition bit and is used as it is.
// Followed by a serial, which counts as 4, the outer type becomes 8 | 4 = 12.
ElementHandle VariabilityCondition() {
  ElementList parameters;
  parameters.Append(NewVariability());
  return NewCondition(parameters);
}
ElementHandle Null() { return ElementHandle(); }
ElementHandle ReportsUnknown() { return NewForeign(S_OK, EffectivityUnknown); }
// SetConditionParameters ignores the result code and looks only at the type variable. The element
// is dropped because that variable stays EffectivityUnknown, even though a date interval is named
// here.
ElementHandle DeclinesTheQuery() { return NewForeign(E_NOTIMPL, EffectivityDateInterval); }
// 2 & 12 is 0, so this type carries no condition bit: the element is kept but adds nothing to the
// condition's type.
ElementHandle ReportsTwo() { return NewForeign(S_OK, 2); }
// A high bit outside the two condition bits must not leak into the result: with a variability
// element after it, the type is exactly 8.
ElementHandle ReportsALargeType() { return NewForeign(S_OK, 0x40000000); }

using ElementMaker = std::function<ElementHandle()>;

using ConditionTest = BalancedObjectsTest;

TEST_F(ConditionTest, ClassifiesItselfFromItsParameters) {
  struct Case {
    const char* what;
    std::vector<ElementMaker> parameters;
    EffectivityType type;
    int kept;
  };
  // Each row gives the input, the expected type and the number of parameters kept. Type and count
  // are separate: a parameter can be kept without shaping the type, as the rows without a
  // condition bit show.
  const Case cases[] = {
      {"date interval and serial", {DateInterval, Serial}, EffectivityRangeCondition, 2},
      {"one variability element", {Variability}, EffectivityVariabilityCondition, 1},
      {"date interval and variability", {DateInterval, Variability}, EffectivityCondition, 2},
      {"variability condition and serial", {VariabilityCondition, Serial}, EffectivityCondition, 2},
      {"two date intervals", {DateInterval, DateInterval}, EffectivityRangeCondition, 2},
      {"empty list", {}, EffectivityCondition, 0},
      {"nothing usable", {Null, ReportsUnknown, DeclinesTheQuery, Null}, EffectivityCondition, 0},
      {"a type without condition bit", {ReportsTwo}, EffectivityCondition, 1},
      {"a type without condition bit among ranges", {Serial, ReportsTwo, Null}, EffectivityRangeCondition, 2},
      {"a large foreign type", {ReportsALargeType, Variability}, EffectivityVariabilityCondition, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElementList parameters;
    for (const ElementMaker& make : c.parameters) parameters.Append(make());
    // The method takes its list by non-const reference, so a copy made beforehand is needed to
    // show that the list came back unchanged.
    const ElementList given(parameters);
    // Each row needs a new condition, since parameters add up over calls and a reused one would
    // carry over those of earlier rows.
    auto* condition = new ORVExchangeConditionEffectivityElement();
    condition->SetConditionParameters(parameters);
    EXPECT_EQ(TypeOf(*condition), c.type);
    EXPECT_TRUE(parameters == given) << "the given list is not changed";

    // Starts empty because S_FALSE leaves the list untouched; the size check then reads 0 for rows
    // that keep nothing.
    ElementList kept;
    const HRESULT result = condition->GetEffectivityConditionParameters(kept);
    EXPECT_EQ(result, c.kept > 0 ? S_OK : S_FALSE);
    EXPECT_EQ(kept.Size(), c.kept);
    condition->Release();
  }
}

TEST_F(ConditionTest, KeepsTheUsableParametersInTheirOrder) {
  ElementList parameters;
  parameters.Append(Null());
  parameters.Append(Serial());
  parameters.Append(ReportsUnknown());
  parameters.Append(DateInterval());
  auto* condition = new ORVExchangeConditionEffectivityElement();
  condition->SetConditionParameters(parameters);
  ElementList kept;
  ASSERT_EQ(condition->GetEffectivityConditionParameters(kept), S_OK);
  ASSERT_EQ(kept.Size(), 2);
  // Lists count from 1. Inputs 1 and 3 are dropped, so input 2 becomes the first kept parameter
  // and input 4 the second.
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(kept[1].GetPointer(), parameters[2].GetPointer()));
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(kept[2].GetPointer(), parameters[4].GetPointer()));
  condition->Release();
}

TEST_F(ConditionTest, ASecondCallAppendsAndClassifiesFromItsOwnList) {
  ElementList ranges;
  ranges.Append(DateInterval());
  ranges.Append(DateInterval());
  auto* condition = new ORVExchangeConditionEffectivityElement();
  condition->SetConditionParameters(ranges);
  // Nothing filters duplicates: the same two elements are appended again, which gives 2 + 2 = 4.
  condition->SetConditionParameters(ranges);
  EXPECT_EQ(TypeOf(*condition), EffectivityRangeCondition);
  ElementList kept;
  condition->GetEffectivityConditionParameters(kept);
  EXPECT_EQ(kept.Size(), 4);

  ElementList variability;
  variability.Append(Variability());
  condition->SetConditionParameters(variability);
  // The type is reset at the start of each call while the stored list is not. Four date intervals
  // are still held, yet the result is 8 and not 12.
  EXPECT_EQ(TypeOf(*condition), EffectivityVariabilityCondition) << "earlier parameters do not count";
  condition->GetEffectivityConditionParameters(kept);
  // The list still held 4 entries from the earlier query. The query replaces them, so the size is
  // 4 + 1 = 5; appending would have given 9.
  EXPECT_EQ(kept.Size(), 5);
  condition->Release();
}

// A condition of another module that classifies the parameters it already holds again.
class ReclassifiedCondition : public ORVExchangeConditionEffectivityElement {
 public:
  // Passes the protected member itself, so the address check in SetConditionParameters matches and
  // the call works from a copy.
  void ClassifyOwnParameters() { SetConditionParameters(Parameters); }
};

TEST_F(ConditionTest, ClassifyingItsOwnParametersAppendsThemOnce) {
  ElementList parameters;
  parameters.Append(Serial());
  parameters.Append(Variability());
  auto* condition = new ReclassifiedCondition();
  condition->SetConditionParameters(parameters);
  condition->ClassifyOwnParameters();
  // The copy holds the serial and the variability element, so classifying gives 4 | 8 = 12, and
  // the two appended entries bring the list to 4.
  EXPECT_EQ(TypeOf(*condition), EffectivityCondition);
  ElementList kept;
  condition->GetEffectivityConditionParameters(kept);
  EXPECT_EQ(kept.Size(), 4);
  condition->Release();
}

// A condition given among its own parameters is skipped, neither kept nor counted, so it never
// holds a reference on itself.
TEST_F(ConditionTest, ItselfAmongItsParametersIsSkipped) {
  struct Case {
    bool withDateInterval;
    EffectivityType expected;
    int kept;
  } cases[] = {{false, EffectivityCondition, 0}, {true, EffectivityRangeCondition, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withDateInterval);
    auto* condition = new ORVExchangeConditionEffectivityElement();
    ElementList parameters;
    if (c.withDateInterval) parameters.Append(DateInterval());
    // Comes last, after the date interval if there is one, so the second row also shows that
    // skipping it leaves the type at 4.
    parameters.Append(ElementHandle(condition));
    condition->SetConditionParameters(parameters);
    EXPECT_EQ(TypeOf(*condition), c.expected);
    ElementList kept;
    condition->GetEffectivityConditionParameters(kept);
    EXPECT_EQ(kept.Size(), c.kept);
    // This list holds a reference on the condition too. It has to be emptied first, so that a
    // count above 1 could only come from the condition keeping itself.
    parameters.RemoveAll(ORVCollec::ReleaseAllocatedMemory);
    EXPECT_EQ(condition->ReferenceCount(), 1);
    condition->Release();
  }
}

TEST_F(ConditionTest, HoldsOneReferencePerKeptParameterUntilItGoes) {
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(1, "");
  ElementHandle parameter(dates);
  ElementList parameters;
  parameters.Append(parameter);
  // Taken once the handle and the list hold their references, so that later differences count only
  // what the conditions hold.
  const long beforeCondition = parameter->ReferenceCount();

  auto* condition = new ORVExchangeConditionEffectivityElement();
  condition->SetConditionParameters(parameters);
  EXPECT_EQ(parameter->ReferenceCount(), beforeCondition + 1);

  auto* copy = new ORVExchangeConditionEffectivityElement(*condition);
  // The copied list takes its own reference on the same element; the element itself is not
  // duplicated.
  EXPECT_EQ(parameter->ReferenceCount(), beforeCondition + 2);
  EXPECT_EQ(TypeOf(*copy), EffectivityRangeCondition) << "the copy keeps the type as it is";

  auto* assigned = new ORVExchangeConditionEffectivityElement(7, "assigned");
  ElementList variability;
  variability.Append(Variability());
  // Gives the target a type of 8 and a parameter of its own, so the assignment has something to
  // replace. A merge would show as type 12 or as two parameters.
  assigned->SetConditionParameters(variability);
  *assigned = *condition;
  EXPECT_EQ(parameter->ReferenceCount(), beforeCondition + 3);
  EXPECT_EQ(TypeOf(*assigned), EffectivityRangeCondition);
  ElementList kept;
  assigned->GetEffectivityConditionParameters(kept);
  ASSERT_EQ(kept.Size(), 1);
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(kept[1].GetPointer(), dates));
  // The queried list holds a reference as well; left filled, it would make the counts below one
  // too high.
  kept.RemoveAll(ORVCollec::ReleaseAllocatedMemory);

  copy->Release();
  assigned->Release();
  // With the copy and the assigned condition gone, only the first condition's reference remains
  // above the baseline.
  EXPECT_EQ(parameter->ReferenceCount(), beforeCondition + 1);
  condition->Release();
  EXPECT_EQ(parameter->ReferenceCount(), beforeCondition);
  // Gives up the reference from new; the handle and the list drop theirs when they go out of
  // scope.
  dates->Release();
}

TEST_F(ConditionTest, ParametersReplaceTheCallersList) {
  ElementList parameters;
  parameters.Append(Serial());
  auto* condition = new ORVExchangeConditionEffectivityElement();
  condition->SetConditionParameters(parameters);

  // Two entries go in and one must come out, so a query that appended would leave three and fail
  // the comparison.
  ElementList callers;
  callers.Append(Variability());
  callers.Append(Variability());
  EXPECT_EQ(condition->GetEffectivityConditionParameters(callers), S_OK);
  EXPECT_TRUE(callers == parameters);
  condition->Release();
}

}  // namespace
