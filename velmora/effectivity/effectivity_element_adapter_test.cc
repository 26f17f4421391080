// SPDX-License-Identifier: Apache-2.0
// Tests of the default effectivity element: every query not implemented, arguments untouched,
// and the base's identity kept.
#include "velmora/effectivity/effectivity_element_adapter.h"

#include <gtest/gtest.h>

#include "velmora/effectivity/effectivity_testing.h"

namespace {

using effectivity_testing::BalancedObjectsTest;
using effectivity_testing::NewSerial;

// Checks the defaults that elements inherit: unanswered queries must leave the caller's arguments
// alone, the adapter keeps the base's identity, and copies count their own references. The static
// assertions pin the enumeration values and sizes at compile time. The last test covers the
// variability record, whose assignment must replace the whole list.
static_assert(EffectivityCondition == (EffectivityRangeCondition | EffectivityVariabilityCondition),
              "a condition of both kinds carries both condition bits");
static_assert(sizeof(EffectivityType) == 4 && sizeof(ConditionOperator) == 4, "32-bit enumerations");

using AdapterTest = BalancedObjectsTest;

TEST_F(AdapterTest, EveryQueryIsNotImplementedAndLeavesItsArgumentsAlone) {
  auto* adapter = new ORVExchangeEffectivityElementAdapter();
  // Each argument starts with a recognisable value, so that a query that cleared or filled it
  // would show in the checks below.
  EffectivityType type = EffectivityUnknown;
  unsigned char indication = 42;
  ORVUnicodeString context("kept");
  ConditionOperator conditionOperator = ConditionOperatorOr;
  ORVListValORVIExchangeEffectivityElement_var parameters;
  parameters.Append(NewSerial("1", "9"));
  ORVUnicodeString start("start"), end("end");
  ORVExchangeVariabilityEffectivityInfos infos;
  infos.Number = 7;
  infos.Values.Append("v");
  infos.Text = "t";

  // Spelled as a number once, which pins the value behind E_NOTIMPL; the cast is needed because
  // the literal has an unsigned type.
  EXPECT_EQ(adapter->GetEffectivityType(type), static_cast<HRESULT>(0x80004001));
  EXPECT_EQ(adapter->GetEffectivityIndication(indication), E_NOTIMPL);
  EXPECT_EQ(adapter->GetEffectivityContext(context), E_NOTIMPL);
  EXPECT_EQ(adapter->GetEffectivityConditionOperator(conditionOperator), E_NOTIMPL);
  EXPECT_EQ(adapter->GetEffectivityConditionParameters(parameters), E_NOTIMPL);
  EXPECT_EQ(adapter->GetDateIntervalEffectivity(start, end), E_NOTIMPL);
  EXPECT_EQ(adapter->GetSerialEffectivity(start, end), E_NOTIMPL);
  EXPECT_EQ(adapter->GetVariabilityEffectivity(infos), E_NOTIMPL);

  EXPECT_EQ(type, EffectivityUnknown);
  EXPECT_EQ(indication, 42);
  EXPECT_EQ(context, "kept");
  EXPECT_EQ(conditionOperator, ConditionOperatorOr);
  EXPECT_EQ(parameters.Size(), 1);
  EXPECT_EQ(start, "start");
  EXPECT_EQ(end, "end");
  EXPECT_EQ(infos.Number, 7);
  EXPECT_EQ(infos.Values.Size(), 1);
  EXPECT_EQ(infos.Text, "t");
  adapter->Release();
}

TEST_F(AdapterTest, KeepsTheBaseIdentityAndAnswersNoInterfaceByItself) {
  auto* adapter = new ORVExchangeEffectivityElementAdapter();
  EXPECT_EQ(adapter->GetMetaObject(), ORVBaseUnknown::MetaObject());
  EXPECT_STREQ(adapter->IsA(), "ORVBaseUnknown");
  ORVIExchangeEffectivityElement_var handle(adapter);
  // Having the query methods is not enough: the adapter does not answer for the interface, so the
  // handle stays empty and takes no reference.
  EXPECT_TRUE(!handle);
  EXPECT_EQ(adapter->ReferenceCount(), 1);
  adapter->Release();
}

TEST_F(AdapterTest, CopiesAreNewObjectsWithTheirOwnCount) {
  auto* original = new ORVExchangeEffectivityElementAdapter();
  // Raises the count to 2, so a copy that took over the count would show 2 instead of 1. It is
  // also why the original is released twice.
  original->AddRef();
  auto* copy = new ORVExchangeEffectivityElementAdapter(*original);
  EXPECT_EQ(copy->ReferenceCount(), 1);
  *copy = *original;
  EXPECT_EQ(copy->ReferenceCount(), 1);
  EXPECT_EQ(original->ReferenceCount(), 2);
  copy->Release();
  original->Release();
  original->Release();
}

TEST(VariabilityInfos, AssignmentReplacesEveryFieldAndTheWholeList) {
  ORVExchangeVariabilityEffectivityInfos target;
  EXPECT_EQ(target.Number, 0);
  EXPECT_EQ(target.Values.Size(), 0);
  // Three old entries against one new: appending would give 4, and overwriting in place would
  // leave 3.
  target.Values.Append("old-1");
  target.Values.Append("old-2");
  target.Values.Append("old-3");
  ORVExchangeVariabilityEffectivityInfos source;
  source.Number = -5;
  source.Values.Append("new");
  source.Text = "text";
  target = source;
  EXPECT_EQ(target.Number, -5);
  ASSERT_EQ(target.Values.Size(), 1);
  EXPECT_EQ(target.Values[1], "new");
  EXPECT_EQ(target.Text, "text");
  // Changes the source after the assignment; a list shared between the two records would show
  // "changed" in the target.
  source.Values[1] = "changed";
  EXPECT_EQ(target.Values[1], "new") << "the copy shares nothing";
}

}  // namespace
