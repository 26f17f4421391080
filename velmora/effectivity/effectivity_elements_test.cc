// SPDX-License-Identifier: Apache-2.0
// Tests of the date-interval, serial and variability elements and of the condition's answers
// other than its classification: initial values, the bounds rule, fixed types, copies.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/effectivity/effectivity_testing.h"

namespace {

using effectivity_testing::BalancedObjectsTest;

using ElementsTest = BalancedObjectsTest;

// Separates two kinds of negative answer: S_FALSE for a query that suits a condition but has
// nothing to report, and E_NOTIMPL for a query that belongs to another kind of element.
TEST_F(ElementsTest, DefaultConditionHasNoOperatorParametersOrRangeData) {
  auto* condition = new ORVExchangeConditionEffectivityElement();
  EffectivityType type = EffectivityUnknown;
  unsigned char indication = 0;
  // Starts non-empty to show that the context is written even when it is empty, unlike the range
  // bounds, which are then left alone.
  ORVUnicodeString context("before");
  EXPECT_EQ(condition->GetEffectivityType(type), S_OK);
  EXPECT_EQ(type, EffectivityCondition);
  EXPECT_EQ(condition->GetEffectivityIndication(indication), S_OK);
  EXPECT_EQ(indication, 1);
  EXPECT_EQ(condition->GetEffectivityContext(context), S_OK);
  EXPECT_EQ(context, "");

  // Set to a real operator so that a write would show: with S_FALSE the caller's value must
  // survive.
  ConditionOperator conditionOperator = ConditionOperatorAnd;
  EXPECT_EQ(condition->GetEffectivityConditionOperator(conditionOperator), S_FALSE);
  EXPECT_EQ(conditionOperator, ConditionOperatorAnd);
  ORVListValORVIExchangeEffectivityElement_var parameters;
  // One entry is put in beforehand. A size of 1 afterwards shows that the S_FALSE answer neither
  // cleared the caller's list nor added to it.
  parameters.Append(effectivity_testing::NewSerial("1"));
  EXPECT_EQ(condition->GetEffectivityConditionParameters(parameters), S_FALSE);
  EXPECT_EQ(parameters.Size(), 1);

  ORVUnicodeString start("s"), end("e");
  ORVExchangeVariabilityEffectivityInfos infos;
  // Both range queries get the same two strings, so the checks for "s" and "e" below cover both
  // refusals.
  EXPECT_EQ(condition->GetDateIntervalEffectivity(start, end), E_NOTIMPL);
  EXPECT_EQ(condition->GetSerialEffectivity(start, end), E_NOTIMPL);
  EXPECT_EQ(condition->GetVariabilityEffectivity(infos), E_NOTIMPL);
  EXPECT_EQ(start, "s");
  EXPECT_EQ(end, "e");
  condition->Release();
}

// Uses 3 rather than 1, the indication of a default-constructed element, so a constructor that
// dropped its argument would be caught.
TEST_F(ElementsTest, IndicationAndContextComeFromTheConstructor) {
  const ORVUnicodeString context("plant 7");
  ORVExchangeEffectivityElementAdapter* elements[] = {
      new ORVExchangeConditionEffectivityElement(3, context),
      new ORVExchangeDateIntervalEffectivityElement(3, context),
      new ORVExchangeSerialEffectivityElement(3, context),
      new ORVExchangeVariabilityEffectivityElement(3, context),
  };
  for (ORVExchangeEffectivityElementAdapter* element : elements) {
    SCOPED_TRACE(element->IsA());
    unsigned char indication = 0;
    ORVUnicodeString reported;
    EXPECT_EQ(element->GetEffectivityIndication(indication), S_OK);
    EXPECT_EQ(indication, 3);
    EXPECT_EQ(element->GetEffectivityContext(reported), S_OK);
    EXPECT_EQ(reported, context);
    // The array holds the only references, so each element is released as soon as it has been
    // checked.
    element->Release();
  }
  auto* variability = new ORVExchangeVariabilityEffectivityElement();
  unsigned char indication = 0;
  variability->GetEffectivityIndication(indication);
  EXPECT_EQ(indication, 1);
  variability->Release();
}

// The type is fixed by the class, so it must be the same for an empty element and for one that
// holds data.
TEST_F(ElementsTest, RangeElementsReportTheirTypeWhateverTheirContent) {
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(1, "");
  auto* serials = new ORVExchangeSerialEffectivityElement(1, "");
  auto* variability = new ORVExchangeVariabilityEffectivityElement();
  struct Case {
    ORVExchangeEffectivityElementAdapter* element;
    EffectivityType expected;
  };
  const Case cases[] = {
      {dates, EffectivityDateInterval}, {serials, EffectivitySerial}, {variability, EffectivityVariability}};
  // The setters run at the end of a round, so round 0 asks empty elements and round 1 asks filled
  // ones.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.element->IsA());
      // Reset for each element, so that an answer left from the one before cannot pass for a new
      // one.
      EffectivityType type = EffectivityUnknown;
      EXPECT_EQ(c.element->GetEffectivityType(type), S_OK);
      EXPECT_EQ(type, c.expected);
    }
    dates->SetStartDate("2024-01-01");
    serials->SetEndNumber("999");
    ORVExchangeVariabilityEffectivityInfos infos;
    infos.Number = 3;
    variability->SetVariabilityEffectivityInfos(infos);
  }
  dates->Release();
  serials->Release();
  variability->Release();
}

// The one bounds rule of the date-interval and serial elements, and each one's refusal of the
// other's query.
TEST_F(ElementsTest, RangeBoundsAreWrittenOnlyWhenHeld) {
  // One row drives both classes: the bounds go into a date-interval and a serial element, and both
  // must give the same result and leave the same strings.
  struct Case {
    const char* what;
    const char* startBound;
    const char* endBound;
    HRESULT result;
    const char* start;  // what the caller's arguments hold afterwards
    const char* end;
  };
  // S_OK needs at least one bound, and an empty string counts as no bound. In "end only" the start
  // is "" and the end "Z": the result is S_OK, the caller's start stays "caller-start" and the end
  // becomes "Z".
  const Case cases[] = {
      {"neither bound", "", "", S_FALSE, "caller-start", "caller-end"},
      {"start only", "A", "", S_OK, "A", "caller-end"},
      {"end only", "", "Z", S_OK, "caller-start", "Z"},
      {"both bounds", "A", "Z", S_OK, "A", "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New elements for each row, so that no bound is carried over from the row before.
    auto* dates = new ORVExchangeDateIntervalEffectivityElement(1, "");
    dates->SetStartDate(c.startBound);
    dates->SetEndDate(c.endBound);
    auto* serials = new ORVExchangeSerialEffectivityElement(1, "");
    serials->SetStartNumber(c.startBound);
    serials->SetEndNumber(c.endBound);

    ORVUnicodeString start("caller-start"), end("caller-end");
    EXPECT_EQ(dates->GetDateIntervalEffectivity(start, end), c.result);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    // The date query may have overwritten both strings, so they are reset before the serial
    // element is asked.
    start = "caller-start";
    end = "caller-end";
    EXPECT_EQ(serials->GetSerialEffectivity(start, end), c.result);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);

    start = "caller-start";
    end = "caller-end";
    // Each element refuses the other's query even when it holds both bounds, and the caller's
    // strings stay as they were.
    EXPECT_EQ(dates->GetSerialEffectivity(start, end), E_NOTIMPL);
    EXPECT_EQ(serials->GetDateIntervalEffectivity(start, end), E_NOTIMPL);
    EXPECT_EQ(start, "caller-start");
    EXPECT_EQ(end, "caller-end");
    dates->Release();
    serials->Release();
  }
}

// The setters neither parse nor correct: bytes outside ASCII and a date with month 13 and day 45
// come back exactly as given.
TEST_F(ElementsTest, RangeElementsKeepTheCallersStringsUnchecked) {
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(1, "");
  dates->SetStartDate("not a date \xE2\x82\xAC");
  dates->SetEndDate("2023-13-45");
  ORVUnicodeString start, end;
  EXPECT_EQ(dates->GetDateIntervalEffectivity(start, end), S_OK);
  EXPECT_EQ(start, "not a date \xE2\x82\xAC");
  EXPECT_EQ(end, "2023-13-45");
  dates->Release();
}

// Checks that the record is copied when it is set and replaces the caller's record when it is
// reported.
TEST_F(ElementsTest, VariabilityReportsTheRecordItWasGiven) {
  auto* element = new ORVExchangeVariabilityEffectivityElement(2, "ctx");
  ORVExchangeVariabilityEffectivityInfos given;
  given.Number = 17;
  given.Values.Append("red");
  given.Values.Append("blue");
  given.Text = "colour";
  element->SetVariabilityEffectivityInfos(given);
  // Appended after the element took its copy, so the reported list must still have two values and
  // not three.
  given.Values.Append("changed after");

  ORVExchangeVariabilityEffectivityInfos reported;
  // An entry of the caller's own, which must disappear: had the query appended to the list, its
  // size would be 3.
  reported.Values.Append("caller's");
  EXPECT_EQ(element->GetVariabilityEffectivity(reported), S_OK);
  EXPECT_EQ(reported.Number, 17);
  ASSERT_EQ(reported.Values.Size(), 2);
  // The list counts from 1, so its two values are at 1 and 2.
  EXPECT_EQ(reported.Values[1], "red");
  EXPECT_EQ(reported.Values[2], "blue");
  EXPECT_EQ(reported.Text, "colour");

  ORVUnicodeString start("s"), end("e");
  EXPECT_EQ(element->GetDateIntervalEffectivity(start, end), E_NOTIMPL);
  EXPECT_EQ(element->GetSerialEffectivity(start, end), E_NOTIMPL);
  ConditionOperator conditionOperator = ConditionOperatorAnd;
  // This element has no condition operator at all, hence E_NOTIMPL. A condition whose operator is
  // merely unset answers S_FALSE.
  EXPECT_EQ(element->GetEffectivityConditionOperator(conditionOperator), E_NOTIMPL);
  element->Release();
}

// All steps act on the same condition, so each one also shows that the operator from the step
// before has been replaced.
TEST_F(ElementsTest, ConditionOperatorIsReportedUntilItIsUnsetAgain) {
  auto* condition = new ORVExchangeConditionEffectivityElement();
  struct Step {
    ConditionOperator set;
    HRESULT result;
    ConditionOperator reported;  // the caller's value starts as ConditionOperatorNot
  };
  // 77 is passed on as it is, so the value is not checked. The next step sets
  // ConditionOperatorUnset: the query then answers S_FALSE and the caller keeps
  // ConditionOperatorNot, which shows that 77 is gone.
  const Step steps[] = {
      {ConditionOperatorAnd, S_OK, ConditionOperatorAnd},
      {static_cast<ConditionOperator>(77), S_OK, static_cast<ConditionOperator>(77)},
      {ConditionOperatorUnset, S_FALSE, ConditionOperatorNot},
      {ConditionOperatorOr, S_OK, ConditionOperatorOr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.set));
    condition->SetConditionOperator(step.set);
    // Renewed in each step, so that a value the query leaves alone can be told from one it writes.
    ConditionOperator reported = ConditionOperatorNot;
    EXPECT_EQ(condition->GetEffectivityConditionOperator(reported), step.result);
    EXPECT_EQ(reported, step.reported);
  }
  condition->Release();
}

// Covers the fields of the common base, indication and context, as well as those each class adds.
TEST_F(ElementsTest, CopiesAndAssignmentsCarryEveryField) {
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(4, "d");
  dates->SetStartDate("2020");
  dates->SetEndDate("2030");
  auto* dateCopy = new ORVExchangeDateIntervalEffectivityElement(*dates);
  // Starts with a different indication and context, so the assignment has to change both for the
  // checks to pass.
  auto* dateAssigned = new ORVExchangeDateIntervalEffectivityElement(9, "other");
  *dateAssigned = *dates;
  for (auto* element : {dateCopy, dateAssigned}) {
    ORVUnicodeString start, end, context;
    unsigned char indication = 0;
    element->GetDateIntervalEffectivity(start, end);
    element->GetEffectivityContext(context);
    element->GetEffectivityIndication(indication);
    EXPECT_EQ(start, "2020");
    EXPECT_EQ(end, "2030");
    EXPECT_EQ(context, "d");
    EXPECT_EQ(indication, 4);
    // The copy and the assignment target each hold only the reference from new, which matches the
    // single release each gets at the end.
    EXPECT_EQ(element->ReferenceCount(), 1);
  }

  auto* serials = new ORVExchangeSerialEffectivityElement(5, "s");
  serials->SetStartNumber("100");
  auto* serialAssigned = new ORVExchangeSerialEffectivityElement(1, "");
  // The source has no end number, so the assignment must replace "stale" with an empty string. The
  // query then finds only the start bound, answers S_OK and leaves the caller's end alone.
  serialAssigned->SetEndNumber("stale");
  *serialAssigned = *serials;
  ORVUnicodeString start, end("caller");
  EXPECT_EQ(serialAssigned->GetSerialEffectivity(start, end), S_OK);
  EXPECT_EQ(start, "100");
  EXPECT_EQ(end, "caller") << "the stale end number was replaced by the empty one";

  auto* variability = new ORVExchangeVariabilityEffectivityElement(6, "v");
  ORVExchangeVariabilityEffectivityInfos infos;
  infos.Number = 8;
  infos.Text = "text";
  variability->SetVariabilityEffectivityInfos(infos);
  // The copy is asked while the original is still alive; both are released separately below.
  auto* variabilityCopy = new ORVExchangeVariabilityEffectivityElement(*variability);
  ORVExchangeVariabilityEffectivityInfos reported;
  variabilityCopy->GetVariabilityEffectivity(reported);
  EXPECT_EQ(reported.Number, 8);
  EXPECT_EQ(reported.Text, "text");

  // The list's element type is written out because the pointers have different classes, from which
  // no common type could be deduced. Each of the seven objects is released once.
  for (ORVBaseUnknown* element : std::initializer_list<ORVBaseUnknown*>{dates, dateCopy, dateAssigned, serials,
                                                                        serialAssigned, variability, variabilityCopy}) {
    element->Release();
  }
}

}  // namespace
