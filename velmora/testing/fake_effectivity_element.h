// SPDX-License-Identifier: Apache-2.0
// The fake effectivity element shared by the tests: an element of another module that implements
// ORVIExchangeEffectivityElement itself, reports a chosen type (or declines the type query with
// its result, type untouched), answers E_NOTIMPL to everything else and can tell its queries and
// releases.
#ifndef VELMORA_TESTING_FAKE_EFFECTIVITY_ELEMENT_H_
#define VELMORA_TESTING_FAKE_EFFECTIVITY_ELEMENT_H_

#include <functional>
#include <utility>

#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/interfaces/handle_lists.h"

namespace velmora_testing {

class FakeEffectivityElement : public ORVIExchangeEffectivityElement {
 public:
  explicit FakeEffectivityElement(HRESULT typeResult = E_NOTIMPL, EffectivityType type = EffectivityType{})
      : typeResult_(typeResult), type_(type) {}

  // Called with the element before each of its releases.
  void OnRelease(std::function<void(const ORVBaseUnknown*)> hook) { onRelease_ = std::move(hook); }
  // Called with the element before each QueryInterface made of it.
  void OnQuery(std::function<void(const ORVBaseUnknown*)> hook) { onQuery_ = std::move(hook); }

  using ORVIExchangeEffectivityElement::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (onQuery_) onQuery_(this);
    if (out != nullptr && iid == IID_ORVIExchangeEffectivityElement) {
      AddRef();
      *out = static_cast<ORVIExchangeEffectivityElement*>(this);
      return S_OK;
    }
    return ORVIExchangeEffectivityElement::QueryInterface(iid, out);
  }
  unsigned long Release() override {
    if (onRelease_) onRelease_(this);
    return ORVIExchangeEffectivityElement::Release();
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
  std::function<void(const ORVBaseUnknown*)> onRelease_;
  std::function<void(const ORVBaseUnknown*)> onQuery_;
};

}  // namespace velmora_testing

#endif  // VELMORA_TESTING_FAKE_EFFECTIVITY_ELEMENT_H_
