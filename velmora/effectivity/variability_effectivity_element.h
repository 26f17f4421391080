// SPDX-License-Identifier: Apache-2.0
// ORVExchangeVariabilityEffectivityElement: an effectivity element carrying one variability
// record, stored and reported whole.
#ifndef VELMORA_EFFECTIVITY_VARIABILITY_EFFECTIVITY_ELEMENT_H_
#define VELMORA_EFFECTIVITY_VARIABILITY_EFFECTIVITY_ELEMENT_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/effectivity/effectivity_element_adapter.h"

/// A variability record; reachable as ORVIExchangeEffectivityElement through its tie.
class VELMORA_API ORVExchangeVariabilityEffectivityElement : public ORVExchangeEffectivityElementAdapter {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeVariabilityEffectivityElement)

 public:
  // Indication 1, empty context, a default record (Number 0, no values, empty text).
  ORVExchangeVariabilityEffectivityElement();
  /// This indication and context, a default record.
  ORVExchangeVariabilityEffectivityElement(const unsigned char& indication, const ORVUnicodeString& context);
  /// Copies every field.
  ORVExchangeVariabilityEffectivityElement(const ORVExchangeVariabilityEffectivityElement& other);
  ~ORVExchangeVariabilityEffectivityElement() override;
  /// Assigns every field.
  ORVExchangeVariabilityEffectivityElement& operator=(const ORVExchangeVariabilityEffectivityElement& other);

  // Replaces the whole record.
  void SetVariabilityEffectivityInfos(const ORVExchangeVariabilityEffectivityInfos& infos);

  // Always 64 (EffectivityVariability), S_OK.
  HRESULT GetEffectivityType(EffectivityType& type) override;
  /// The indication; always S_OK.
  HRESULT GetEffectivityIndication(unsigned char& indication) override;
  /// The context; always S_OK.
  HRESULT GetEffectivityContext(ORVUnicodeString& context) override;
  // Copies the whole record into the caller's; always S_OK.
  HRESULT GetVariabilityEffectivity(ORVExchangeVariabilityEffectivityInfos& infos) override;

 protected:
  /// Reported as it was given.
  unsigned char Indication;
  /// Reported as it was given.
  ORVUnicodeString Context;
  /// The record, as last set.
  ORVExchangeVariabilityEffectivityInfos Infos;
};

#endif  // VELMORA_EFFECTIVITY_VARIABILITY_EFFECTIVITY_ELEMENT_H_
