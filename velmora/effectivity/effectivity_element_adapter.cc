// SPDX-License-Identifier: Apache-2.0
// The default effectivity element: every query not implemented.
#include "velmora/effectivity/effectivity_element_adapter.h"

// Supplies the fallback answers for elements: each query returns E_NOTIMPL until a derived class
// overrides it. Construction, copying and assignment only pass through to ORVBaseUnknown.
ORVExchangeEffectivityElementAdapter::ORVExchangeEffectivityElementAdapter() : ORVBaseUnknown() {}

// The base is named on purpose: a hand-written copy constructor that leaves it out would
// default-construct the base instead of copying it.
ORVExchangeEffectivityElementAdapter::ORVExchangeEffectivityElementAdapter(
    const ORVExchangeEffectivityElementAdapter& other)
    : ORVBaseUnknown(other) {}

ORVExchangeEffectivityElementAdapter::~ORVExchangeEffectivityElementAdapter() {}

ORVExchangeEffectivityElementAdapter& ORVExchangeEffectivityElementAdapter::operator=(
    const ORVExchangeEffectivityElementAdapter& other) {
  // Defaulted assignments of derived elements come through here, so without this call their base
  // part would not be assigned.
  ORVBaseUnknown::operator=(other);
  return *this;
}

// The parameters here and below are unnamed, so the caller's values cannot be changed.
HRESULT ORVExchangeEffectivityElementAdapter::GetEffectivityType(EffectivityType&) { return E_NOTIMPL; }

HRESULT ORVExchangeEffectivityElementAdapter::GetEffectivityIndication(unsigned char&) { return E_NOTIMPL; }

HRESULT ORVExchangeEffectivityElementAdapter::GetEffectivityContext(ORVUnicodeString&) { return E_NOTIMPL; }

HRESULT ORVExchangeEffectivityElementAdapter::GetEffectivityConditionOperator(ConditionOperator&) { return E_NOTIMPL; }

HRESULT ORVExchangeEffectivityElementAdapter::GetEffectivityConditionParameters(
    ORVListValORVIExchangeEffectivityElement_var&) {
  return E_NOTIMPL;
}

HRESULT ORVExchangeEffectivityElementAdapter::GetDateIntervalEffectivity(ORVUnicodeString&, ORVUnicodeString&) {
  return E_NOTIMPL;
}

HRESULT ORVExchangeEffectivityElementAdapter::GetSerialEffectivity(ORVUnicodeString&, ORVUnicodeString&) {
  return E_NOTIMPL;
}

HRESULT ORVExchangeEffectivityElementAdapter::GetVariabilityEffectivity(ORVExchangeVariabilityEffectivityInfos&) {
  return E_NOTIMPL;
}
