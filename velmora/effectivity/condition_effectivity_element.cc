// SPDX-License-Identifier: Apache-2.0
// The condition element: its fields, queries and the classification of its parameters.
#include "velmora/effectivity/condition_effectivity_element.h"

#include "velmora/binding/private/meta_builders.h"

VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeConditionEffectivityElement)

namespace {

constexpr int kConditionBits = EffectivityRangeCondition | EffectivityVariabilityCondition;

bool HasConditionBit(int type) { return (type & kConditionBits) != 0; }

// The condition kind that a parameter of type `type` stands for: ranges for date intervals and
// serials, variability for variability elements; other types as they are.
int ConditionKindOf(int type) {
  switch (type) {
    case EffectivityDateInterval:
    case EffectivitySerial:
      return EffectivityRangeCondition;
    case EffectivityVariability:
      return EffectivityVariabilityCondition;
    default:
      return type;
  }
}

}  // namespace

ORVExchangeConditionEffectivityElement::ORVExchangeConditionEffectivityElement()
    : ORVExchangeEffectivityElementAdapter(),
      Type(EffectivityCondition),
      Indication(1),
      Context(),
      Operator(ConditionOperatorUnset),
      Parameters() {}

ORVExchangeConditionEffectivityElement::ORVExchangeConditionEffectivityElement(const unsigned char& indication,
                                                                               const ORVUnicodeString& context)
    : ORVExchangeEffectivityElementAdapter(),
      Type(EffectivityCondition),
      Indication(indication),
      Context(context),
      Operator(ConditionOperatorUnset),
      Parameters() {}

// Copies the base part, then every field in declaration order (a list with its own copy).
ORVExchangeConditionEffectivityElement::ORVExchangeConditionEffectivityElement(
    const ORVExchangeConditionEffectivityElement& other) = default;

ORVExchangeConditionEffectivityElement::~ORVExchangeConditionEffectivityElement() {
  Parameters.RemoveAll(ORVCollec::ReleaseAllocatedMemory);
}

// Assigns the base part, then every field in declaration order.
ORVExchangeConditionEffectivityElement& ORVExchangeConditionEffectivityElement::operator=(
    const ORVExchangeConditionEffectivityElement& other) = default;

void ORVExchangeConditionEffectivityElement::SetConditionOperator(const ConditionOperator& conditionOperator) {
  Operator = conditionOperator;
}

void ORVExchangeConditionEffectivityElement::SetConditionParameters(
    ORVListValORVIExchangeEffectivityElement_var& parameters) {
  if (&parameters == &Parameters) {
    // Classifying the condition's own list would append to it while walking it, without end.
    ORVListValORVIExchangeEffectivityElement_var own(Parameters);
    SetConditionParameters(own);
    return;
  }
  // Type itself is rebuilt as the walk goes, so a parameter that asks this condition for its type
  // sees the type in the making.
  Type = EffectivityUnknown;
  for (int position = 1; position <= parameters.Size(); ++position) {
    ORVIExchangeEffectivityElement_var& parameter = parameters[position];
    if (ORVBaseUnknown_var::equal_to_symmetric(nullptr, parameter.GetPointer())) continue;
    // The condition itself is no parameter of its own: keeping it would hold a reference on
    // itself that nothing ever releases.
    if (ORVBaseUnknown_var::equal_to(parameter.GetPointer(), this)) continue;
    // A parameter that does not answer the query leaves its type unknown.
    EffectivityType reported = EffectivityUnknown;
    static_cast<void>(parameter->GetEffectivityType(reported));
    if (reported == EffectivityUnknown) continue;
    if (reported != Type) {
      const int kind = ConditionKindOf(reported);
      if (HasConditionBit(kind)) Type = static_cast<EffectivityType>(HasConditionBit(Type) ? (Type | kind) : kind);
    }
    Parameters.Append(parameter);
  }
  if (!HasConditionBit(Type)) Type = EffectivityCondition;
}

HRESULT ORVExchangeConditionEffectivityElement::GetEffectivityType(EffectivityType& type) {
  type = Type;
  return S_OK;
}

HRESULT ORVExchangeConditionEffectivityElement::GetEffectivityIndication(unsigned char& indication) {
  indication = Indication;
  return S_OK;
}

HRESULT ORVExchangeConditionEffectivityElement::GetEffectivityContext(ORVUnicodeString& context) {
  context = Context;
  return S_OK;
}

HRESULT ORVExchangeConditionEffectivityElement::GetEffectivityConditionOperator(ConditionOperator& conditionOperator) {
  if (Operator == ConditionOperatorUnset) return S_FALSE;
  conditionOperator = Operator;
  return S_OK;
}

HRESULT ORVExchangeConditionEffectivityElement::GetEffectivityConditionParameters(
    ORVListValORVIExchangeEffectivityElement_var& parameters) {
  if (Parameters.Size() == 0) return S_FALSE;
  parameters = Parameters;
  return S_OK;
}
