// SPDX-License-Identifier: Apache-2.0
// Classifying an effectivity element by its type and reading the data of that type.
#include "describe_effectivity.h"

namespace {

// Takes the getter's result along with the texts it filled, so both interval types share one
// format. Failure codes end in "no bounds" too, as does S_FALSE.
std::string Bounds(HRESULT result, const ORVUnicodeString& start, const ORVUnicodeString& end) {
  // S_FALSE: the element holds neither bound. A bound it lacks keeps the caller's text, so
  // both start out as "open".
  if (result != S_OK) {
    return "no bounds";
  }
  return std::string(start.ConvertToChar()) + " .. " + end.ConvertToChar();
}

std::string OperatorName(ORVIExchangeEffectivityElement_var& condition) {
  ConditionOperator op = ConditionOperatorUnset;
  if (condition->GetEffectivityConditionOperator(op) != S_OK) {
    return "no operator";
  }
  switch (op) {
    case ConditionOperatorAnd:
      return "and";
    case ConditionOperatorOr:
      return "or";
    case ConditionOperatorNot:
      return "not";
    default:
      // Applications may use operators of their own; the element reports them unchanged.
      return "operator " + std::to_string(static_cast<int>(op));
  }
}

// Recurses through DescribeEffectivity, so nested conditions nest their brackets: "mixed condition
// (and) [range condition (and) [dates ...] [serials ...]] [variability ...]". The recursion ends
// at parameters that are not conditions.
std::string DescribeCondition(ORVIExchangeEffectivityElement_var& condition, EffectivityType type) {
  // The last branch relies on the caller passing only the three condition types; another type
  // routed here would be labelled mixed.
  std::string text = type == EffectivityRangeCondition         ? "range condition"
                     : type == EffectivityVariabilityCondition ? "variability condition"
                                                               : "mixed condition";
  text += " (" + OperatorName(condition) + ")";
  ORVListValORVIExchangeEffectivityElement_var parameters;
  if (condition->GetEffectivityConditionParameters(parameters) == S_OK) {
    // List positions run from 1 to Size() inclusive. A null handle in the list would still print,
    // as "[not an effectivity element]".
    for (int position = 1; position <= parameters.Size(); ++position) {
      text += " [" + DescribeEffectivity(parameters[position]) + "]";
    }
  }
  return text;
}

}  // namespace

std::string DescribeEffectivity(ORVIExchangeEffectivityElement_var& element) {
  if (!element) {
    return "not an effectivity element";
  }
  // The result is not checked: if the call leaves type untouched, the default case reports the
  // unknown type's number.
  EffectivityType type = EffectivityUnknown;
  element->GetEffectivityType(type);
  // Must be set before the getters run: a serial range with only its start set reads "SN-001200 ..
  // open".
  ORVUnicodeString start = "open";
  ORVUnicodeString end = "open";
  switch (type) {
    case EffectivityDateInterval:
      // Bounds takes start and end by reference, so it sees what the getter wrote, whichever
      // argument is evaluated first.
      return "dates " + Bounds(element->GetDateIntervalEffectivity(start, end), start, end);
    case EffectivitySerial:
      return "serials " + Bounds(element->GetSerialEffectivity(start, end), start, end);
    case EffectivityVariability: {
      ORVExchangeVariabilityEffectivityInfos infos;
      element->GetVariabilityEffectivity(infos);
      std::string text = "variability " + std::string(infos.Text.ConvertToChar()) + " #" + std::to_string(infos.Number);
      for (int position = 1; position <= infos.Values.Size(); ++position) {
        // The first value follows a colon, later ones a comma: "variability steering #2: RHD, UK".
        // Without values the text stops after the number.
        text += std::string(position == 1 ? ": " : ", ") + infos.Values[position].ConvertToChar();
      }
      return text;
    }
    case EffectivityRangeCondition:
    case EffectivityVariabilityCondition:
    case EffectivityCondition:
      return DescribeCondition(element, type);
    default:
      return "type " + std::to_string(static_cast<int>(type));
  }
}
