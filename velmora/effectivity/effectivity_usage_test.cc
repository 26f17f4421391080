// SPDX-License-Identifier: Apache-2.0
// Effectivity elements used as a converter uses them: built and filled by one side, handed over
// as ORVIExchangeEffectivityElement handles, and read back, nested conditions included, by the
// other side through the interface alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/effectivity/effectivity_testing.h"

namespace {

using effectivity_testing::BalancedObjectsTest;
using ElementHandle = ORVIExchangeEffectivityElement_var;
using ElementList = ORVListValORVIExchangeEffectivityElement_var;

// The writing side: a condition "serials 100 to 199, or from 2024 on, for option 3" made of a
// range condition and a variability element. Only the handle leaves this function.
ElementHandle BuildEffectivity() {
  auto* serials = new ORVExchangeSerialEffectivityElement(1, "line A");
  serials->SetStartNumber("100");
  serials->SetEndNumber("199");
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(1, "line A");
  dates->SetStartDate("2024-01-01");
  ElementList ranges;
  ranges.Append(ElementHandle(serials));
  ranges.Append(ElementHandle(dates));
  serials->Release();
  dates->Release();
  auto* rangeCondition = new ORVExchangeConditionEffectivityElement(1, "ranges");
  rangeCondition->SetConditionOperator(ConditionOperatorOr);
  rangeCondition->SetConditionParameters(ranges);

  auto* option = new ORVExchangeVariabilityEffectivityElement(2, "options");
  ORVExchangeVariabilityEffectivityInfos infos;
  infos.Number = 3;
  infos.Values.Append("option 3");
  option->SetVariabilityEffectivityInfos(infos);

  ElementList top;
  top.Append(ElementHandle(rangeCondition));
  top.Append(ElementHandle(option));
  rangeCondition->Release();
  option->Release();
  auto* condition = new ORVExchangeConditionEffectivityElement(1, "top");
  condition->SetConditionOperator(ConditionOperatorAnd);
  condition->SetConditionParameters(top);
  ElementHandle handle(condition);
  condition->Release();
  return handle;
}

// The reading side: a text of the whole tree, through the interface alone.
std::string Describe(const ElementHandle& element) {
  EffectivityType type = EffectivityUnknown;
  static_cast<void>(element->GetEffectivityType(type));  // an unknown type stays unknown
  std::string text = std::to_string(static_cast<int>(type));
  ORVUnicodeString start, end;
  if (element->GetSerialEffectivity(start, end) == S_OK) {
    text += std::string(" serial ") + start.ConvertToChar() + ".." + end.ConvertToChar();
  }
  if (element->GetDateIntervalEffectivity(start, end) == S_OK) {
    text += std::string(" dates ") + start.ConvertToChar() + ".." + end.ConvertToChar();
  }
  ORVExchangeVariabilityEffectivityInfos infos;
  if (element->GetVariabilityEffectivity(infos) == S_OK) text += " option " + std::to_string(infos.Number);
  ConditionOperator conditionOperator = ConditionOperatorUnset;
  if (element->GetEffectivityConditionOperator(conditionOperator) == S_OK) {
    text += " op " + std::to_string(static_cast<int>(conditionOperator));
  }
  ElementList parameters;
  if (element->GetEffectivityConditionParameters(parameters) == S_OK) {
    text += " (";
    for (int position = 1; position <= parameters.Size(); ++position) {
      if (position > 1) text += ", ";
      text += Describe(parameters[position]);
    }
    text += ")";
  }
  return text;
}

using UsageTest = BalancedObjectsTest;

TEST_F(UsageTest, AReaderWalksANestedConditionThroughHandles) {
  const ElementHandle effectivity = BuildEffectivity();
  ASSERT_FALSE(!effectivity);
  EXPECT_EQ(Describe(effectivity), "12 op 2 (4 op 3 (32 serial 100..199, 16 dates 2024-01-01..), 64 option 3)");
}

TEST_F(UsageTest, ReadingParametersIntoTheListThatHoldsTheConditionIsSafe) {
  // A reader descends the tree reusing one list: the condition whose parameters it asks for is
  // held only by that list, and goes while its parameters are being copied into it.
  ElementList level;
  level.Append(BuildEffectivity());
  std::vector<int> types;
  while (level.Size() > 0) {
    EffectivityType type = EffectivityUnknown;
    static_cast<void>(level[1]->GetEffectivityType(type));  // an unknown type stays unknown
    types.push_back(static_cast<int>(type));
    if (level[1]->GetEffectivityConditionParameters(level) != S_OK) break;
  }
  EXPECT_EQ(types, (std::vector<int>{12, 4, 32}));
}

TEST_F(UsageTest, AParameterReadBackIsTheElementThatWasGiven) {
  auto* option = new ORVExchangeVariabilityEffectivityElement(1, "");
  ElementList given;
  given.Append(ElementHandle(option));
  auto* condition = new ORVExchangeConditionEffectivityElement();
  condition->SetConditionParameters(given);
  ElementHandle conditionHandle(condition);
  condition->Release();

  ElementList read;
  ASSERT_EQ(conditionHandle->GetEffectivityConditionParameters(read), S_OK);
  ASSERT_EQ(read.Size(), 1);
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(read[1].GetPointer(), option));
  EXPECT_TRUE(read[1]->GetImpl()->IsAKindOf("ORVExchangeVariabilityEffectivityElement"));
  option->Release();
}

}  // namespace
