// SPDX-License-Identifier: Apache-2.0
// The serial range element.
#include "velmora/effectivity/serial_effectivity_element.h"

#include "velmora/binding/private/meta_builders.h"
#include "velmora/effectivity/internal/effectivity_range.h"

// Keeps one range of serial numbers as two strings and answers the effectivity queries from them.
// The setters store each bound, and GetSerialEffectivity passes both to ReportRange, which decides
// what is written and which result is returned. The constructor leaves both bounds empty, so a
// range reports S_FALSE until a setter has stored a non-empty text.
VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeSerialEffectivityElement)

ORVExchangeSerialEffectivityElement::ORVExchangeSerialEffectivityElement(const unsigned char& indication,
                                                                         const ORVUnicodeString& context)
    : ORVExchangeEffectivityElementAdapter(), Indication(indication), Context(context), StartNumber(), EndNumber() {}

// Copies the base part, then every field in declaration order (a list with its own copy).
ORVExchangeSerialEffectivityElement::ORVExchangeSerialEffectivityElement(
    const ORVExchangeSerialEffectivityElement& other) = default;

ORVExchangeSerialEffectivityElement::~ORVExchangeSerialEffectivityElement() {}

// Assigns the base part, then every field in declaration order.
ORVExchangeSerialEffectivityElement& ORVExchangeSerialEffectivityElement::operator=(
    const ORVExchangeSerialEffectivityElement& other) = default;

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
  // With StartNumber "100" and an empty EndNumber, start becomes "100", end keeps whatever the
  // caller had in it, and the result is S_OK. A caller that reuses its strings has to empty them
  // first to tell an open end from a leftover value.
  return velmora::effectivity::ReportRange(StartNumber, EndNumber, start, end);
}
