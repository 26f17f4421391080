// SPDX-License-Identifier: Apache-2.0
// ORVExchangeSerialEffectivityElement: an effectivity range of serial numbers. The numbers are
// the caller's strings, neither parsed nor checked.
#ifndef VELMORA_EFFECTIVITY_SERIAL_EFFECTIVITY_ELEMENT_H_
#define VELMORA_EFFECTIVITY_SERIAL_EFFECTIVITY_ELEMENT_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/effectivity/effectivity_element_adapter.h"

/// A serial number range; reachable as ORVIExchangeEffectivityElement through its tie.
class VELMORA_API ORVExchangeSerialEffectivityElement : public ORVExchangeEffectivityElementAdapter {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeSerialEffectivityElement)

 public:
  // A range without bounds.
  ORVExchangeSerialEffectivityElement(const unsigned char& indication, const ORVUnicodeString& context);
  /// Copies every field.
  ORVExchangeSerialEffectivityElement(const ORVExchangeSerialEffectivityElement& other);
  ~ORVExchangeSerialEffectivityElement() override;
  /// Assigns every field.
  ORVExchangeSerialEffectivityElement& operator=(const ORVExchangeSerialEffectivityElement& other);

  /// Stores the first serial number as given; an empty text means no start.
  void SetStartNumber(const ORVUnicodeString& number);
  /// Stores the last serial number as given; an empty text means no end.
  void SetEndNumber(const ORVUnicodeString& number);

  // Always 32 (EffectivitySerial), S_OK.
  HRESULT GetEffectivityType(EffectivityType& type) override;
  /// The indication; always S_OK.
  HRESULT GetEffectivityIndication(unsigned char& indication) override;
  /// The context; always S_OK.
  HRESULT GetEffectivityContext(ORVUnicodeString& context) override;
  // S_OK with each non-empty number written (the other argument keeps the caller's value);
  // S_FALSE, nothing written, when the range has neither number.
  HRESULT GetSerialEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) override;

 protected:
  /// Reported as it was given.
  unsigned char Indication;
  /// Reported as it was given.
  ORVUnicodeString Context;
  /// Empty while no start number is set.
  ORVUnicodeString StartNumber;
  /// Empty while no end number is set.
  ORVUnicodeString EndNumber;
};

#endif  // VELMORA_EFFECTIVITY_SERIAL_EFFECTIVITY_ELEMENT_H_
