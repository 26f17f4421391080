// SPDX-License-Identifier: Apache-2.0
// The date-interval element.
#include "velmora/effectivity/date_interval_effectivity_element.h"

#include "velmora/binding/private/meta_builders.h"
#include "velmora/effectivity/internal/effectivity_range.h"

// Keeps an indication, a context and two date texts, and hands them back through the element
// queries. The setters store what they get, and GetDateIntervalEffectivity passes both texts to
// the range helper, which decides what is written and which result is returned. Queries not
// overridden here keep the adapter's E_NOTIMPL answer.
VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeDateIntervalEffectivityElement)

ORVExchangeDateIntervalEffectivityElement::ORVExchangeDateIntervalEffectivityElement(const unsigned char& indication,
                                                                                     const ORVUnicodeString& context)
    : ORVExchangeEffectivityElementAdapter(), Indication(indication), Context(context), StartDate(), EndDate() {}

// Copies the base part, then every field in declaration order (a list with its own copy).
ORVExchangeDateIntervalEffectivityElement::ORVExchangeDateIntervalEffectivityElement(
    const ORVExchangeDateIntervalEffectivityElement& other) = default;

// Nothing to release by hand: the strings are members and clean up after themselves.
ORVExchangeDateIntervalEffectivityElement::~ORVExchangeDateIntervalEffectivityElement() {}

// Assigns the base part, then every field in declaration order.
ORVExchangeDateIntervalEffectivityElement& ORVExchangeDateIntervalEffectivityElement::operator=(
    const ORVExchangeDateIntervalEffectivityElement& other) = default;

// The two dates are not compared, so the setters can be called in either order and an end before
// the start is kept as given.
void ORVExchangeDateIntervalEffectivityElement::SetStartDate(const ORVUnicodeString& date) { StartDate = date; }

void ORVExchangeDateIntervalEffectivityElement::SetEndDate(const ORVUnicodeString& date) { EndDate = date; }

HRESULT ORVExchangeDateIntervalEffectivityElement::GetEffectivityType(EffectivityType& type) {
  type = EffectivityDateInterval;
  return S_OK;
}

HRESULT ORVExchangeDateIntervalEffectivityElement::GetEffectivityIndication(unsigned char& indication) {
  indication = Indication;
  return S_OK;
}

HRESULT ORVExchangeDateIntervalEffectivityElement::GetEffectivityContext(ORVUnicodeString& context) {
  context = Context;
  return S_OK;
}

HRESULT ORVExchangeDateIntervalEffectivityElement::GetDateIntervalEffectivity(ORVUnicodeString& start,
                                                                              ORVUnicodeString& end) {
  // All four arguments are strings, so a swapped pair would still compile: stored bounds go first,
  // then the caller's, start before end in both.
  return velmora::effectivity::ReportRange(StartDate, EndDate, start, end);
}
