// ORVExchangeSerialEffectivityElement: an effectivity range of serial numbers. The numbers are
// the caller's strings, neither parsed nor checked.
#ifndef VELMORA_EFFECTIVITY_SERIAL_EFFECTIVITY_ELEMENT_H_
#define VELMORA_EFFECTIVITY_SERIAL_EFFECTIVITY_ELEMENT_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/effectivity/effectivity_element_adapter.h"

class VELMORA_API ORVExchangeSerialEffectivityElement : public ORVExchangeEffectivityElementAdapter {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeSerialEffectivityElement)

 public:
  // A range without bounds.
  ORVExchangeSerialEffectivityElement(const unsigned char& indication, const ORVUnicodeString& context);
  ORVExchangeSerialEffectivityElement(const ORVExchangeSerialEffectivityElement& other);
  ~ORVExchangeSerialEffectivityElement() override;
  ORVExchangeSerialEffectivityElement& operator=(const ORVExchangeSerialEffectivityElement& other);

  void SetStartNumber(const ORVUnicodeString& number);
  void SetEndNumber(const ORVUnicodeString& number);

  // Always 32 (EffectivitySerial), S_OK.
  HRESULT GetEffectivityType(EffectivityType& type) override;
  HRESULT GetEffectivityIndication(unsigned char& indication) override;
  HRESULT GetEffectivityContext(ORVUnicodeString& context) override;
  // S_OK with each non-empty number written (the other argument keeps the caller's value);
  // S_FALSE, nothing written, when the range has neither number.
  HRESULT GetSerialEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) override;

 protected:
  unsigned char Indication;
  ORVUnicodeString Context;
  ORVUnicodeString StartNumber;
  ORVUnicodeString EndNumber;
};

#endif  // VELMORA_EFFECTIVITY_SERIAL_EFFECTIVITY_ELEMENT_H_
