// SPDX-License-Identifier: Apache-2.0
// The variability element.
#include "velmora/effectivity/variability_effectivity_element.h"

#include "velmora/binding/private/meta_builders.h"

// Carries one variability record and hands it back whole: the setter replaces it and
// GetVariabilityEffectivity copies it out. Both constructors start from a default record, and the
// query does not tell that from a record that was set, so a reader gets S_OK with Number 0 before
// the first call of the setter.
VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeVariabilityEffectivityElement)

ORVExchangeVariabilityEffectivityElement::ORVExchangeVariabilityEffectivityElement()
    : ORVExchangeEffectivityElementAdapter(), Indication(1), Context(), Infos() {}

ORVExchangeVariabilityEffectivityElement::ORVExchangeVariabilityEffectivityElement(const unsigned char& indication,
                                                                                   const ORVUnicodeString& context)
    : ORVExchangeEffectivityElementAdapter(), Indication(indication), Context(context), Infos() {}

// Copies the base part, then every field in declaration order (a list with its own copy).
ORVExchangeVariabilityEffectivityElement::ORVExchangeVariabilityEffectivityElement(
    const ORVExchangeVariabilityEffectivityElement& other) = default;

ORVExchangeVariabilityEffectivityElement::~ORVExchangeVariabilityEffectivityElement() {}

// Assigns the base part, then every field in declaration order.
ORVExchangeVariabilityEffectivityElement& ORVExchangeVariabilityEffectivityElement::operator=(
    const ORVExchangeVariabilityEffectivityElement& other) = default;

void ORVExchangeVariabilityEffectivityElement::SetVariabilityEffectivityInfos(
    const ORVExchangeVariabilityEffectivityInfos& infos) {
  // There is no setter for a single field, so a caller that wants to change only Number has to
  // pass the values and the text again as well.
  Infos = infos;
}

HRESULT ORVExchangeVariabilityEffectivityElement::GetEffectivityType(EffectivityType& type) {
  type = EffectivityVariability;
  return S_OK;
}

HRESULT ORVExchangeVariabilityEffectivityElement::GetEffectivityIndication(unsigned char& indication) {
  indication = Indication;
  return S_OK;
}

HRESULT ORVExchangeVariabilityEffectivityElement::GetEffectivityContext(ORVUnicodeString& context) {
  context = Context;
  return S_OK;
}

HRESULT ORVExchangeVariabilityEffectivityElement::GetVariabilityEffectivity(
    ORVExchangeVariabilityEffectivityInfos& infos) {
  // The assignment replaces everything the caller had in infos; nothing is merged or appended, so
  // one record can be reused for several elements.
  infos = Infos;
  return S_OK;
}
