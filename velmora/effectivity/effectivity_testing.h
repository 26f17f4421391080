// SPDX-License-Identifier: Apache-2.0
// Test fixtures for the effectivity elements: handles that own the elements they are built from,
// and elements of another module that answer the effectivity contract with a type of the test's
// choice.
// Used by the effectivity tests only.
#ifndef VELMORA_EFFECTIVITY_EFFECTIVITY_TESTING_H_
#define VELMORA_EFFECTIVITY_EFFECTIVITY_TESTING_H_

#include <gtest/gtest.h>

#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/testing/fake_effectivity_element.h"
#include "velmora/testing/live_objects.h"

namespace effectivity_testing {

// A handle on `element` (through its tie) that is the element's only owner: the creator's
// reference is given back, so the element goes when the last handle on it does.
inline ORVIExchangeEffectivityElement_var Own(ORVBaseUnknown* element) {
  ORVIExchangeEffectivityElement_var handle(element);
  element->Release();
  return handle;
}

inline ORVIExchangeEffectivityElement_var NewDateInterval(const char* start = "", const char* end = "") {
  auto* element = new ORVExchangeDateIntervalEffectivityElement(1, "dates");
  element->SetStartDate(start);
  element->SetEndDate(end);
  return Own(element);
}

inline ORVIExchangeEffectivityElement_var NewSerial(const char* start = "", const char* end = "") {
  auto* element = new ORVExchangeSerialEffectivityElement(1, "serials");
  element->SetStartNumber(start);
  element->SetEndNumber(end);
  return Own(element);
}

inline ORVIExchangeEffectivityElement_var NewVariability() {
  return Own(new ORVExchangeVariabilityEffectivityElement());
}

// A condition over `parameters`, classified by SetConditionParameters.
inline ORVIExchangeEffectivityElement_var NewCondition(ORVListValORVIExchangeEffectivityElement_var parameters) {
  auto* condition = new ORVExchangeConditionEffectivityElement();
  condition->SetConditionParameters(parameters);
  return Own(condition);
}

// An effectivity element of another module that reports `type`, or declines the type query.
inline ORVIExchangeEffectivityElement_var NewForeign(HRESULT typeResult, int type) {
  return Own(new velmora_testing::FakeEffectivityElement(typeResult, static_cast<EffectivityType>(type)));
}

// Checks that every runtime object a test made is gone by its end.
using BalancedObjectsTest = velmora_testing::LiveObjectsTest;

}  // namespace effectivity_testing

#endif  // VELMORA_EFFECTIVITY_EFFECTIVITY_TESTING_H_
