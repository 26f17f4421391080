// The variability element.
#include "velmora/effectivity/variability_effectivity_element.h"

#include "velmora/binding/internal/meta_builders.h"

VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeVariabilityEffectivityElement)

ORVExchangeVariabilityEffectivityElement::ORVExchangeVariabilityEffectivityElement()
    : ORVExchangeEffectivityElementAdapter(), Indication(1), Context(), Infos() {}

ORVExchangeVariabilityEffectivityElement::ORVExchangeVariabilityEffectivityElement(const unsigned char& indication,
                                                                                   const ORVUnicodeString& context)
    : ORVExchangeEffectivityElementAdapter(), Indication(indication), Context(context), Infos() {}

ORVExchangeVariabilityEffectivityElement::ORVExchangeVariabilityEffectivityElement(
    const ORVExchangeVariabilityEffectivityElement& other)
    : ORVExchangeEffectivityElementAdapter(other),
      Indication(other.Indication),
      Context(other.Context),
      Infos(other.Infos) {}

ORVExchangeVariabilityEffectivityElement::~ORVExchangeVariabilityEffectivityElement() {}

ORVExchangeVariabilityEffectivityElement& ORVExchangeVariabilityEffectivityElement::operator=(
    const ORVExchangeVariabilityEffectivityElement& other) {
  ORVExchangeEffectivityElementAdapter::operator=(other);
  Indication = other.Indication;
  Context = other.Context;
  Infos = other.Infos;
  return *this;
}

void ORVExchangeVariabilityEffectivityElement::SetVariabilityEffectivityInfos(
    const ORVExchangeVariabilityEffectivityInfos& infos) {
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
  infos = Infos;
  return S_OK;
}
