// SPDX-License-Identifier: Apache-2.0
// Tests of the interface handle pattern on a counting object: every way of making a handle asks
// the object once, a handle moved from keeps its pointer, and each leaves one reference per
// handle on the object's count.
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

ORVIExchangeMaterialId_var MoveAssignedSameInterface(const ORVIExchangeMaterialId_var& held) {
  ORVIExchangeMaterialId_var first(held);
  queries = 0;
  ORVIExchangeMaterialId_var assigned;
  assigned = std::move(first);
  return assigned;
}

TEST(InterfaceHandle, EveryHandleMadeFromAnotherAsksTheObjectOnce) {
  const Case cases[] = {
      {"copy of a handle of the same interface", &CopyOfSameInterface, 1, false},
      {"move of a handle of the same interface", &MoveOfSameInterface, 2, false},
      {"assignment from a handle of the same interface", &AssignedSameInterface, 1, false},
      {"move assignment from a handle of the same interface", &MoveAssignedSameInterface, 1, false},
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

// A handle moved from is made as a copy of: it keeps its pointer and its reference, and the new
// handle asks the object for itself.
TEST(InterfaceHandle, AHandleMovedFromKeepsItsPointer) {
  auto* swatch = new Swatch();
  ORVIExchangeMaterialId_var source(swatch->AsUnknown());
  swatch->Release();
  queries = 0;
  ORVIExchangeMaterialId_var moved(std::move(source));
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(source.GetPointer(), moved.GetPointer());
  EXPECT_FALSE(!source);
  EXPECT_EQ(swatch->ReferenceCount(), 2);
  ORVIExchangeMaterialId_var assigned;
  assigned = std::move(moved);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(moved.GetPointer(), assigned.GetPointer());
  EXPECT_EQ(swatch->ReferenceCount(), 3);
}

}  // namespace
