// SPDX-License-Identifier: Apache-2.0
// The ties through which the four effectivity elements answer ORVIExchangeEffectivityElement:
// TIEORVIExchangeEffectivityElement<C> forwards each of the interface's eight operations to the
// same operation of the element, arguments and results unchanged. The tie classes are named
// TIEORVIExchangeEffectivityElement + the element's class name, and each has a C-linkage
// creation function, CreateTIEORVIExchangeEffectivityElement + the class name, that the module
// binds to the element class at load: a handle built from an element holds its tie.
#ifndef VELMORA_EFFECTIVITY_EFFECTIVITY_ELEMENT_TIES_H_
#define VELMORA_EFFECTIVITY_EFFECTIVITY_ELEMENT_TIES_H_

#include "velmora/binding/export.h"
#include "velmora/binding/tie.h"
#include "velmora/effectivity/condition_effectivity_element.h"
#include "velmora/effectivity/date_interval_effectivity_element.h"
#include "velmora/effectivity/serial_effectivity_element.h"
#include "velmora/effectivity/variability_effectivity_element.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/interfaces/handle_lists.h"

/// The tie of an element class C: answers ORVIExchangeEffectivityElement for its element.
template <class C>
class TIEORVIExchangeEffectivityElement final : public ORVTie<ORVIExchangeEffectivityElement, C> {
 public:
  /// A tie on `implementation`, which it keeps alive; `second` is not used.
  TIEORVIExchangeEffectivityElement(ORVBaseUnknown* implementation, ORVBaseUnknown* second);

  ///@{
  /// Forwards to the same operation of the element and answers its result.
  HRESULT GetEffectivityType(EffectivityType& type) override;
  HRESULT GetEffectivityIndication(unsigned char& indication) override;
  HRESULT GetEffectivityContext(ORVUnicodeString& context) override;
  HRESULT GetEffectivityConditionOperator(ConditionOperator& conditionOperator) override;
  HRESULT GetEffectivityConditionParameters(ORVListValORVIExchangeEffectivityElement_var& parameters) override;
  HRESULT GetDateIntervalEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) override;
  HRESULT GetSerialEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) override;
  HRESULT GetVariabilityEffectivity(ORVExchangeVariabilityEffectivityInfos& infos) override;
  ///@}
};

///@{
// For each element class bound by a tie: the tie class compiled into the module, its name, and its
// creation function, which returns a new tie on `implementation` carrying one reference, or null
// when `implementation` is not an object of the element class (null included) or no memory is
// left. The runtime passes null as `second`.
#define VELMORA_TIE(C)                                                                                              \
  extern template class VELMORA_API ORVTie<ORVIExchangeEffectivityElement, C>;                                      \
  extern template class VELMORA_API TIEORVIExchangeEffectivityElement<C>;                                           \
  typedef TIEORVIExchangeEffectivityElement<C> TIEORVIExchangeEffectivityElement##C;                                \
  extern "C" VELMORA_API ORVBaseUnknown* CreateTIEORVIExchangeEffectivityElement##C(ORVBaseUnknown* implementation, \
                                                                                    ORVBaseUnknown* second);
///@}
#include "velmora/effectivity/effectivity_element_ties.def"
#undef VELMORA_TIE

#endif  // VELMORA_EFFECTIVITY_EFFECTIVITY_ELEMENT_TIES_H_
