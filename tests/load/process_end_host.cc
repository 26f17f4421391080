// SPDX-License-Identifier: Apache-2.0
// A host that ends its process with the module still loaded: it loads the module with the
// system's loader, provides a report component that writes "released" on standard output when
// its last reference is released, has the report singleton take the component, writes "held",
// and returns from main without unloading the module. The unload tests run it and read what it wrote.
#include <cstdio>

#include "tests/load/loaded_library.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/components.h"

namespace {

GUID reportIid{};

class ReleaseWriter : public ORVBaseUnknown {
 public:
  using ORVBaseUnknown::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (out != nullptr && iid == reportIid) {
      AddRef();
      *out = this;
      return S_OK;
    }
    return ORVBaseUnknown::QueryInterface(iid, out);
  }
  ~ReleaseWriter() override {
    std::fputs("released\n", stdout);
    std::fflush(stdout);
  }
};

ORVBaseUnknown* MakeReleaseWriter() { return new ReleaseWriter(); }

}  // namespace

int main() {
  if (ORVRegisterComponentFactory("ORVEExchangeReport", &MakeReleaseWriter) != S_OK) return 2;
  loaded_library::Handle module = loaded_library::Open(VELMORA_MODULE_PATH);
  if (module == nullptr) return 3;
  const auto* iid = static_cast<const GUID*>(loaded_library::Symbol(module, "IID_ORVIExchangeReport"));
  void* getInstance = loaded_library::Symbol(module, "_ZN21ORVDataExchangeReport11GetInstanceEv");
  if (iid == nullptr || getInstance == nullptr) return 4;
  reportIid = *iid;
  if (reinterpret_cast<void* (*)()>(getInstance)() == nullptr) return 5;
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  return 0;
}
