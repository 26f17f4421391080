// ORVExchangeDateIntervalEffectivityElement: an effectivity date interval. The dates are the
// caller's strings, neither parsed nor checked.
#ifndef VELMORA_EFFECTIVITY_DATE_INTERVAL_EFFECTIVITY_ELEMENT_H_
#define VELMORA_EFFECTIVITY_DATE_INTERVAL_EFFECTIVITY_ELEMENT_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/effectivity/effectivity_element_adapter.h"

class VELMORA_API ORVExchangeDateIntervalEffectivityElement : public ORVExchangeEffectivityElementAdapter {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeDateIntervalEffectivityElement)

 public:
  // An interval without bounds.
  ORVExchangeDateIntervalEffectivityElement(const unsigned char& indication, const ORVUnicodeString& context);
  ORVExchangeDateIntervalEffectivityElement(const ORVExchangeDateIntervalEffectivityElement& other);
  ~ORVExchangeDateIntervalEffectivityElement() override;
  ORVExchangeDateIntervalEffectivityElement& operator=(const ORVExchangeDateIntervalEffectivityElement& other);

  void SetStartDate(const ORVUnicodeString& date);
  void SetEndDate(const ORVUnicodeString& date);

  // Always 16 (EffectivityDateInterval), S_OK.
  HRESULT GetEffectivityType(EffectivityType& type) override;
  HRESULT GetEffectivityIndication(unsigned char& indication) override;
  HRESULT GetEffectivityContext(ORVUnicodeString& context) override;
  // S_OK with each non-empty date written (the other argument keeps the caller's value);
  // S_FALSE, nothing written, when the interval has neither date.
  HRESULT GetDateIntervalEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) override;

 protected:
  unsigned char Indication;
  ORVUnicodeString Context;
  ORVUnicodeString StartDate;
  ORVUnicodeString EndDate;
};

#endif  // VELMORA_EFFECTIVITY_DATE_INTERVAL_EFFECTIVITY_ELEMENT_H_
