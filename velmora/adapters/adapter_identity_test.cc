// SPDX-License-Identifier: Apache-2.0
// Tests of the two default adapters' identity members, answered from the meta-objects that the
// runtime retrieves by class name, and of the material adapter's default answer.
#include <gtest/gtest.h>

#include <string>

#include "velmora/adapters/exchange_adapter_for_material_id.h"
#include "velmora/adapters/exchange_id_property_adapter.h"

namespace {

// The identifier adapter can only be made as a base.
class BareIdAdapter : public ORVExchangeIdPropertyAdapter {};

struct MaterialIdAdapter {
  using Class = ORVExchangeAdapterForMaterialId;
  using Made = ORVExchangeAdapterForMaterialId;
  static constexpr const char* kName = "ORVExchangeAdapterForMaterialId";
};

// Class is the type whose static members are checked, Made the one constructed. They differ here,
// and BareIdAdapter declares no identity of its own, so its objects must answer as Class.
struct IdPropertyAdapter {
  using Class = ORVExchangeIdPropertyAdapter;
  using Made = BareIdAdapter;
  static constexpr const char* kName = "ORVExchangeIdPropertyAdapter";
};

template <class Adapter>
class AdapterIdentity : public ::testing::Test {};

using Adapters = ::testing::Types<MaterialIdAdapter, IdPropertyAdapter>;
// GoogleTest puts this name into the suite's name in place of the type's index, so a failure tells
// which adapter it concerns.
struct AdapterNames {
  template <class Adapter>
  static std::string GetName(int) {
    return Adapter::kName;
  }
};
TYPED_TEST_SUITE(AdapterIdentity, Adapters, AdapterNames);

TYPED_TEST(AdapterIdentity, AnswersFromItsOwnMetaObject) {
  using Class = typename TypeParam::Class;
  typename TypeParam::Made object;
  const ORVBaseUnknown& base = object;

  ORVMetaClass* meta = Class::MetaObject();
  // Fatal, because the checks below dereference meta.
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(base.GetMetaObject(), meta);
  // EXPECT_EQ on two char pointers compares addresses; the next line compares the characters.
  EXPECT_EQ(Class::ClassName(), base.IsA());  // one and the same text
  EXPECT_STREQ(Class::ClassName(), TypeParam::kName);
  // Comparing addresses requires ClassId to refer to the meta-object's own id, so an equal copy
  // would fail.
  EXPECT_EQ(&Class::ClassId(), &meta->GetClassId());
  EXPECT_STREQ(meta->GetFWname(), "Velmora");
  EXPECT_EQ(meta->GetBaseMetaObject(), ORVBaseUnknown::MetaObject());
  EXPECT_EQ(meta->GetObjectSize(), sizeof(Class));
  EXPECT_EQ(Class::CreateItself(), nullptr);
}

TYPED_TEST(AdapterIdentity, IsAKindOfItselfAndTheBaseOnly) {
  typename TypeParam::Made object;
  const ORVBaseUnknown& base = object;
  EXPECT_NE(base.IsAKindOf(TypeParam::kName), 0);
  EXPECT_NE(base.IsAKindOf("ORVBaseUnknown"), 0);
  EXPECT_EQ(base.IsAKindOf("ORVExchangeEffectivityElementAdapter"), 0);
  // An interface's name does not count as a kind either.
  EXPECT_EQ(base.IsAKindOf("ORVIExchangeIdProperty"), 0);
}

TEST(AdapterIdentities, TheTwoClassesAreDistinct) {
  EXPECT_NE(ORVExchangeIdPropertyAdapter::MetaObject(), ORVExchangeAdapterForMaterialId::MetaObject());
  EXPECT_NE(ORVExchangeIdPropertyAdapter::ClassId(), ORVExchangeAdapterForMaterialId::ClassId());
}

TEST(MaterialIdAdapter, NotImplementedAndIdUntouched) {
  ORVExchangeAdapterForMaterialId adapter;
  // The empty start would reveal text written into id, the filled one also a clearing of it.
  for (const char* before : {"", "Steel-42"}) {
    ORVUnicodeString id(before);
    // The literal is E_NOTIMPL; it exceeds a signed 32-bit value, hence the cast to HRESULT.
    EXPECT_EQ(adapter.GetMaterialUniqueId(id), static_cast<HRESULT>(0x80004001));
    EXPECT_STREQ(id.ConvertToChar(), before);
  }
}

}  // namespace
