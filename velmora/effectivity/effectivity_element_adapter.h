// SPDX-License-Identifier: Apache-2.0
// ORVExchangeEffectivityElementAdapter: the default effectivity element, which answers every
// query of the effectivity element contract as not implemented. Elements derive from it and
// override the queries they support.
#ifndef VELMORA_EFFECTIVITY_EFFECTIVITY_ELEMENT_ADAPTER_H_
#define VELMORA_EFFECTIVITY_EFFECTIVITY_ELEMENT_ADAPTER_H_

#include "velmora/binding/export.h"
#include "velmora/interfaces/effectivity_types.h"
#include "velmora/interfaces/handle_lists.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/system/unicode_string.h"

// Derives from ORVBaseUnknown alone and keeps its identity answers. Its eight queries follow the
// base's operations in the order of ORVIExchangeEffectivityElement, so that a tie forwarding the
// interface reaches the same query of an element.
//
// Each query answers S_OK with its out parameters written, S_FALSE when the element holds no
// value, or E_NOTIMPL when it carries no such data; S_FALSE and E_NOTIMPL leave every argument as
// it was. The adapter answers E_NOTIMPL to all eight and touches no argument.
class VELMORA_API ORVExchangeEffectivityElementAdapter : public ORVBaseUnknown {
 public:
  ORVExchangeEffectivityElementAdapter();
  // Copying copies the base part only: the adapter has no state.
  ORVExchangeEffectivityElementAdapter(const ORVExchangeEffectivityElementAdapter& other);
  ~ORVExchangeEffectivityElementAdapter() override;
  /// Assigns the base part only; returns this adapter.
  ORVExchangeEffectivityElementAdapter& operator=(const ORVExchangeEffectivityElementAdapter& other);

  // The element's classification.
  virtual HRESULT GetEffectivityType(EffectivityType& type);
  /// The indication given to the element.
  virtual HRESULT GetEffectivityIndication(unsigned char& indication);
  /// The context given to the element.
  virtual HRESULT GetEffectivityContext(ORVUnicodeString& context);
  // A condition's operator.
  virtual HRESULT GetEffectivityConditionOperator(ConditionOperator& conditionOperator);
  // A condition's parameters, which replace the caller's list.
  virtual HRESULT GetEffectivityConditionParameters(ORVListValORVIExchangeEffectivityElement_var& parameters);
  // A date interval's bounds; a bound the element does not hold is not written.
  virtual HRESULT GetDateIntervalEffectivity(ORVUnicodeString& start, ORVUnicodeString& end);
  // A serial range's bounds; a bound the element does not hold is not written.
  virtual HRESULT GetSerialEffectivity(ORVUnicodeString& start, ORVUnicodeString& end);
  // A variability element's record.
  virtual HRESULT GetVariabilityEffectivity(ORVExchangeVariabilityEffectivityInfos& infos);
};

#endif  // VELMORA_EFFECTIVITY_EFFECTIVITY_ELEMENT_ADAPTER_H_
