// SPDX-License-Identifier: Apache-2.0
// The four effectivity element ties: the forwarding operations, the tie classes compiled once,
// and their creation functions, one set per line of effectivity_element_ties.def.
#include "velmora/effectivity/effectivity_element_ties.h"

// Stands between callers of the interface and an element of class C: the constructor hands both
// pointers to the ORVTie base, and each operation fetches the element through Element() and
// returns that call's HRESULT as it came. Out arguments go through by reference, so one that the
// element leaves alone keeps the caller's value. The macro at the end then compiles these
// templates for each listed class and defines its creation function.
template <class C>
TIEORVIExchangeEffectivityElement<C>::TIEORVIExchangeEffectivityElement(ORVBaseUnknown* implementation,
                                                                        ORVBaseUnknown* second)
    : ORVTie<ORVIExchangeEffectivityElement, C>(implementation, second) {}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetEffectivityType(EffectivityType& type) {
  // The this-> is required here and in the operations below: Element() belongs to a base class
  // that depends on C, so an unqualified call would not be looked up there.
  return this->Element()->GetEffectivityType(type);
}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetEffectivityIndication(unsigned char& indication) {
  return this->Element()->GetEffectivityIndication(indication);
}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetEffectivityContext(ORVUnicodeString& context) {
  return this->Element()->GetEffectivityContext(context);
}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetEffectivityConditionOperator(ConditionOperator& conditionOperator) {
  return this->Element()->GetEffectivityConditionOperator(conditionOperator);
}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetEffectivityConditionParameters(
    ORVListValORVIExchangeEffectivityElement_var& parameters) {
  return this->Element()->GetEffectivityConditionParameters(parameters);
}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetDateIntervalEffectivity(ORVUnicodeString& start,
                                                                         ORVUnicodeString& end) {
  return this->Element()->GetDateIntervalEffectivity(start, end);
}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetSerialEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) {
  return this->Element()->GetSerialEffectivity(start, end);
}

template <class C>
HRESULT TIEORVIExchangeEffectivityElement<C>::GetVariabilityEffectivity(ORVExchangeVariabilityEffectivityInfos& infos) {
  return this->Element()->GetVariabilityEffectivity(infos);
}

// The header gave this macro a declaring body and undefined it again; here it gets the defining
// one, and the same .def list is read a second time. It has to follow the member definitions
// above, because an explicit instantiation compiles only members already defined. ORVTie needs its
// own line, since instantiating a derived class does not instantiate its base's members. C is
// pasted into the function name, so it must be a plain identifier.
#define VELMORA_TIE(C)                                                                                              \
  template class ORVTie<ORVIExchangeEffectivityElement, C>;                                                         \
  template class TIEORVIExchangeEffectivityElement<C>;                                                              \
  extern "C" VELMORA_API ORVBaseUnknown* CreateTIEORVIExchangeEffectivityElement##C(ORVBaseUnknown* implementation, \
                                                                                    ORVBaseUnknown* second) {       \
    return velmora::binding::CreateTie<TIEORVIExchangeEffectivityElement<C>>(implementation, second);               \
  }
#include "velmora/effectivity/effectivity_element_ties.def"
