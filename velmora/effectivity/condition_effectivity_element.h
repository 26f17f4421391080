// SPDX-License-Identifier: Apache-2.0
// ORVExchangeConditionEffectivityElement: an effectivity condition over other effectivity
// elements, which classifies itself from the types of its parameters.
#ifndef VELMORA_EFFECTIVITY_CONDITION_EFFECTIVITY_ELEMENT_H_
#define VELMORA_EFFECTIVITY_CONDITION_EFFECTIVITY_ELEMENT_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/effectivity/effectivity_element_adapter.h"

/// A condition over other effectivity elements; reachable as ORVIExchangeEffectivityElement through its tie.
class VELMORA_API ORVExchangeConditionEffectivityElement : public ORVExchangeEffectivityElementAdapter {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeConditionEffectivityElement)

 public:
  // A condition of type 12, indication 1, empty context, no operator and no parameters.
  ORVExchangeConditionEffectivityElement();
  /// A condition of type 12 with this indication and context, no operator and no parameters.
  ORVExchangeConditionEffectivityElement(const unsigned char& indication, const ORVUnicodeString& context);
  // Copies every field, the type as it is (the copy is not classified again); each parameter
  // gains one reference.
  ORVExchangeConditionEffectivityElement(const ORVExchangeConditionEffectivityElement& other);
  // Releases the parameters.
  ~ORVExchangeConditionEffectivityElement() override;
  /// Assigns every field, the type as it is; the parameters held before are released.
  ORVExchangeConditionEffectivityElement& operator=(const ORVExchangeConditionEffectivityElement& other);

  // Stores any operator; 1 (ConditionOperatorUnset) means the condition has none again.
  void SetConditionOperator(const ConditionOperator& conditionOperator);
  // Appends the usable parameters of `parameters` (those that are not null, are not this very
  // condition, and report a type other than EffectivityUnknown) after the ones held already, and sets the condition's
  // type from this list alone: 4 when it holds ranges (date intervals, serials, or conditions of ranges), 8 when it
  // holds variability data, 12 for both or for neither. The list is read, not changed.
  void SetConditionParameters(ORVListValORVIExchangeEffectivityElement_var& parameters);

  // Always S_OK.
  HRESULT GetEffectivityType(EffectivityType& type) override;
  /// The indication; always S_OK.
  HRESULT GetEffectivityIndication(unsigned char& indication) override;
  /// The context; always S_OK.
  HRESULT GetEffectivityContext(ORVUnicodeString& context) override;
  // S_FALSE, the argument untouched, while no operator is set.
  HRESULT GetEffectivityConditionOperator(ConditionOperator& conditionOperator) override;
  // S_FALSE, the caller's list untouched, while the condition has no parameters; otherwise the
  // caller's list is replaced by the parameters.
  HRESULT GetEffectivityConditionParameters(ORVListValORVIExchangeEffectivityElement_var& parameters) override;

 protected:
  /// 12 until SetConditionParameters classifies the condition.
  EffectivityType Type;
  /// Reported as it was given.
  unsigned char Indication;
  /// Reported as it was given.
  ORVUnicodeString Context;
  /// ConditionOperatorUnset (1) while no operator is set.
  ConditionOperator Operator;
  /// The usable parameters, each with one reference held.
  ORVListValORVIExchangeEffectivityElement_var Parameters;
};

#endif  // VELMORA_EFFECTIVITY_CONDITION_EFFECTIVITY_ELEMENT_H_
