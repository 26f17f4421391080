// SPDX-License-Identifier: Apache-2.0
// The value types of the effectivity element contract: the element's type, the operator of a
// condition, and the record carried by a variability element.
#ifndef VELMORA_INTERFACES_EFFECTIVITY_TYPES_H_
#define VELMORA_INTERFACES_EFFECTIVITY_TYPES_H_

#include <cstdint>

#include "velmora/binding/export.h"
#include "velmora/platform/runtime/list_values.h"
#include "velmora/platform/system/unicode_string.h"

// Classification of an element: single bits, except EffectivityCondition, the union of the two
// condition bits (12 = 4 | 8). Its underlying type is fixed so that any 32-bit value an element
// of another module reports is a valid value.
enum EffectivityType : std::int32_t {
  EffectivityUnknown = 1,
  EffectivityRangeCondition = 4,
  EffectivityVariabilityCondition = 8,
  EffectivityCondition = 12,
  EffectivityDateInterval = 16,
  EffectivitySerial = 32,
  EffectivityVariability = 64
};

// Operator by which a condition combines its parameters. 1 means no operator was given; any
// other value is the application's and is stored and reported unchanged, which the fixed
// underlying type makes valid for every 32-bit value.
enum ConditionOperator : std::int32_t {
  ConditionOperatorUnset = 1,
  ConditionOperatorAnd = 2,
  ConditionOperatorOr = 3,
  ConditionOperatorNot = 4
};

// The record of a variability element; the module gives its fields no meaning. Number starts
// at 0 in a default-constructed record.
struct VELMORA_API ORVExchangeVariabilityEffectivityInfos {
  /// An integer of the variability data.
  int Number = 0;
  /// Texts of the variability data.
  ORVListValORVUnicodeString Values;
  /// A text of the variability data.
  ORVUnicodeString Text;
};

#endif  // VELMORA_INTERFACES_EFFECTIVITY_TYPES_H_
