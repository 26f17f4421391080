// SPDX-License-Identifier: Apache-2.0
// Tests of the interface handle pattern on a counting object: which ways of making a handle ask
// the object again, and what each leaves in the handle and on the object's count.
#include "velmora/binding/interface_handle.h"

#include <gtest/gtest.h>

#include <utility>

#include "velmora/binding/implement.h"
#include "velmora/interfaces/exchange_interfaces.h"

namespace {

int queries = 0;

// Answers ORVIExchangeMaterialId only, and counts every query made of it.
class Swatch : public ORVImplements<Swatch, ORVIExchangeMaterialId> {
  VELMORA_CLASS_IDENTITY(Swatch, "HandleTests")
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    ++queries;
    return ORVImplements::QueryInterface(iid, out);
  }
  using ORVImplements::QueryInterface;
  HRESULT GetMaterialUniqueId(ORVUnicodeString& id) override {
    id = "swatch";
    return S_OK;
  }
};

struct Case {
  const char* what;
  // Makes a handle from `held`, a handle on the swatch.
  ORVIExchangeMaterialId_var (*make)(const ORVIExchangeMaterialId_var& held);
  int expectedQueries;
  bool expectedNull;
};

ORVIExchangeMaterialId_var CopyOfSameInterface(const ORVIExchangeMaterialId_var& held) {
  ORVIExchangeMaterialId_var copy(held);
  return copy;
}
ORVIExchangeMaterialId_var MoveOfSameInterface(const ORVIExchangeMaterialId_var& held) {
  ORVIExchangeMaterialId_var first(held);
  return ORVIExchangeMaterialId_var(std::move(first));
}
ORVIExchangeMaterialId_var AssignedSameInterface(const ORVIExchangeMaterialId_var& held) {
  ORVIExchangeMaterialId_var assigned;
  assigned = held;
  return assigned;
}
ORVIExchangeMaterialId_var FromBaseHandle(const ORVIExchangeMaterialId_var& held) {
  const ORVBaseUnknown_var base(held.GetPointer());
  return ORVIExchangeMaterialId_var(base);
}
ORVIExchangeMaterialId_var FromObjectPointer(const ORVIExchangeMaterialId_var& held) {
  return ORVIExchangeMaterialId_var(held.GetPointer());
}
ORVIExchangeMaterialId_var FromOtherInterfaceHandle(const ORVIExchangeMaterialId_var& held) {
  const ORVIExchangeReport_var report(held.GetPointer());  // one query, which fails
  return ORVIExchangeMaterialId_var(report);               // casts nothing: null
}

TEST(InterfaceHandle, OnlyACastAsksTheObjectAgain) {
  const Case cases[] = {
      {"copy of a handle of the same interface", &CopyOfSameInterface, 0, false},
      {"move of a handle of the same interface", &MoveOfSameInterface, 0, false},
      {"assignment from a handle of the same interface", &AssignedSameInterface, 0, false},
      {"from the base handle", &FromBaseHandle, 1, false},
      {"from an object pointer", &FromObjectPointer, 1, false},
      {"from a null handle of another interface", &FromOtherInterfaceHandle, 1, true},
  };
  const long liveAtStart = ORVLiveObjectCount();
  auto* swatch = new Swatch();
  {
    const ORVIExchangeMaterialId_var held(swatch->AsUnknown());
    swatch->Release();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      queries = 0;
      {
        const ORVIExchangeMaterialId_var made = c.make(held);
        EXPECT_EQ(queries, c.expectedQueries);
        EXPECT_EQ(!made, c.expectedNull);
        EXPECT_EQ(swatch->ReferenceCount(), c.expectedNull ? 1 : 2) << "one reference per handle";
        if (!c.expectedNull) {
          ORVUnicodeString id;
          EXPECT_EQ(made->GetMaterialUniqueId(id), S_OK);
          EXPECT_STREQ(id.ConvertToChar(), "swatch");
        }
      }
      EXPECT_EQ(swatch->ReferenceCount(), 1);
    }
  }
  EXPECT_EQ(ORVLiveObjectCount(), liveAtStart);
}

}  // namespace
