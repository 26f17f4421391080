// Test fixtures for the effectivity elements: handles that own the elements they are built from,
// and a foreign element that answers the effectivity contract with a type of the test's choice.
// Used by the effectivity tests only.
#ifndef VELMORA_EFFECTIVITY_EFFECTIVITY_TESTING_H_
#define VELMORA_EFFECTIVITY_EFFECTIVITY_TESTING_H_

#include <gtest/gtest.h>

#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/platform/runtime/base_unknown.h"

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

// An effectivity element of another module: implements the interface itself and reports a
// chosen type, or declines the type query (E_NOTIMPL, type untouched).
class ForeignElement final : public ORVIExchangeEffectivityElement {
 public:
  ForeignElement(HRESULT typeResult, EffectivityType type) : typeResult_(typeResult), type_(type) {}

  using ORVIExchangeEffectivityElement::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (out != nullptr && iid == IID_ORVIExchangeEffectivityElement) {
      AddRef();
      *out = static_cast<ORVIExchangeEffectivityElement*>(this);
      return S_OK;
    }
    return ORVIExchangeEffectivityElement::QueryInterface(iid, out);
  }

  HRESULT GetEffectivityType(EffectivityType& type) override {
    if (typeResult_ == S_OK) type = type_;
    return typeResult_;
  }
  HRESULT GetEffectivityIndication(unsigned char&) override { return E_NOTIMPL; }
  HRESULT GetEffectivityContext(ORVUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetEffectivityConditionOperator(ConditionOperator&) override { return E_NOTIMPL; }
  HRESULT GetEffectivityConditionParameters(ORVListValORVIExchangeEffectivityElement_var&) override {
    return E_NOTIMPL;
  }
  HRESULT GetDateIntervalEffectivity(ORVUnicodeString&, ORVUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetSerialEffectivity(ORVUnicodeString&, ORVUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetVariabilityEffectivity(ORVExchangeVariabilityEffectivityInfos&) override { return E_NOTIMPL; }

 private:
  HRESULT typeResult_;
  EffectivityType type_;
};

inline ORVIExchangeEffectivityElement_var NewForeign(HRESULT typeResult, int type) {
  return Own(new ForeignElement(typeResult, static_cast<EffectivityType>(type)));
}

// Checks that every runtime object a test made is gone by its end.
class BalancedObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = ORVLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(ORVLiveObjectCount(), liveAtStart_) << "objects kept alive or lost"; }

 private:
  long liveAtStart_ = 0;
};

}  // namespace effectivity_testing

#endif  // VELMORA_EFFECTIVITY_EFFECTIVITY_TESTING_H_
