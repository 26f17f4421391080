// The serial range element.
#include "velmora/effectivity/serial_effectivity_element.h"

#include "velmora/binding/internal/meta_builders.h"
#include "velmora/effectivity/internal/effectivity_range.h"

VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeSerialEffectivityElement)

ORVExchangeSerialEffectivityElement::ORVExchangeSerialEffectivityElement(const unsigned char& indication,
                                                                         const ORVUnicodeString& context)
    : ORVExchangeEffectivityElementAdapter(), Indication(indication), Context(context), StartNumber(), EndNumber() {}

ORVExchangeSerialEffectivityElement::ORVExchangeSerialEffectivityElement(
    const ORVExchangeSerialEffectivityElement& other)
    : ORVExchangeEffectivityElementAdapter(other),
      Indication(other.Indication),
      Context(other.Context),
      StartNumber(other.StartNumber),
      EndNumber(other.EndNumber) {}

ORVExchangeSerialEffectivityElement::~ORVExchangeSerialEffectivityElement() {}

ORVExchangeSerialEffectivityElement& ORVExchangeSerialEffectivityElement::operator=(
    const ORVExchangeSerialEffectivityElement& other) {
  ORVExchangeEffectivityElementAdapter::operator=(other);
  Indication = other.Indication;
  Context = other.Context;
  StartNumber = other.StartNumber;
  EndNumber = other.EndNumber;
  return *this;
}

void ORVExchangeSerialEffectivityElement::SetStartNumber(const ORVUnicodeString& number) { StartNumber = number; }

void ORVExchangeSerialEffectivityElement::SetEndNumber(const ORVUnicodeString& number) { EndNumber = number; }

HRESULT ORVExchangeSerialEffectivityElement::GetEffectivityType(EffectivityType& type) {
  type = EffectivitySerial;
  return S_OK;
}

HRESULT ORVExchangeSerialEffectivityElement::GetEffectivityIndication(unsigned char& indication) {
  indication = Indication;
  return S_OK;
}

HRESULT ORVExchangeSerialEffectivityElement::GetEffectivityContext(ORVUnicodeString& context) {
  context = Context;
  return S_OK;
}

HRESULT ORVExchangeSerialEffectivityElement::GetSerialEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) {
  return velmora::effectivity::ReportRange(StartNumber, EndNumber, start, end);
}
