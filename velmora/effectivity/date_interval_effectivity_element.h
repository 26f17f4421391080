// SPDX-License-Identifier: Apache-2.0
// ORVExchangeDateIntervalEffectivityElement: an effectivity date interval. The dates are the
// caller's strings, neither parsed nor checked.
#ifndef VELMORA_EFFECTIVITY_DATE_INTERVAL_EFFECTIVITY_ELEMENT_H_
#define VELMORA_EFFECTIVITY_DATE_INTERVAL_EFFECTIVITY_ELEMENT_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/effectivity/effectivity_element_adapter.h"

/// A date interval; reachable as ORVIExchangeEffectivityElement through its tie.
class VELMORA_API ORVExchangeDateIntervalEffectivityElement : public ORVExchangeEffectivityElementAdapter {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeDateIntervalEffectivityElement)

 public:
  // An interval without bounds.
  ORVExchangeDateIntervalEffectivityElement(const unsigned char& indication, const ORVUnicodeString& context);
  /// Copies every field.
  ORVExchangeDateIntervalEffectivityElement(const ORVExchangeDateIntervalEffectivityElement& other);
  ~ORVExchangeDateIntervalEffectivityElement() override;
  /// Assigns every field.
  ORVExchangeDateIntervalEffectivityElement& operator=(const ORVExchangeDateIntervalEffectivityElement& other);

  /// Stores the start date as given; an empty text means no start.
  void SetStartDate(const ORVUnicodeString& date);
  /// Stores the end date as given; an empty text means no end.
  void SetEndDate(const ORVUnicodeString& date);

  // Always 16 (EffectivityDateInterval), S_OK.
  HRESULT GetEffectivityType(EffectivityType& type) override;
  /// The indication; always S_OK.
  HRESULT GetEffectivityIndication(unsigned char& indication) override;
  /// The context; always S_OK.
  HRESULT GetEffectivityContext(ORVUnicodeString& context) override;
  // S_OK with each non-empty date written (the other argument keeps the caller's value);
  // S_FALSE, nothing written, when the interval has neither date.
  HRESULT GetDateIntervalEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) override;

 protected:
  /// Reported as it was given.
  unsigned char Indication;
  /// Reported as it was given.
  ORVUnicodeString Context;
  /// Empty while no start date is set.
  ORVUnicodeString StartDate;
  /// Empty while no end date is set.
  ORVUnicodeString EndDate;
};

#endif  // VELMORA_EFFECTIVITY_DATE_INTERVAL_EFFECTIVITY_ELEMENT_H_
