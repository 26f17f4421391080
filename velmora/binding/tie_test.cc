// SPDX-License-Identifier: Apache-2.0
// Tests of the generic tie on a class of the test's own: what the creation function builds, the
// objects it refuses, and that a construction that fails keeps nothing.
#include "velmora/binding/tie.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "velmora/binding/tie.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/testing/live_objects.h"

namespace {

// An implementation class whose meta-object can be made unavailable, as when the runtime runs
// out of memory.
class Gauge : public ORVBaseUnknown {
 public:
  static bool& MetaObjectFails() {
    static bool fails = false;
    return fails;
  }
  static ORVMetaClass* MetaObject() {
    if (MetaObjectFails()) throw std::runtime_error("no meta-object");
    return qel::internal::fct_RetrieveMetaObject("Gauge", TypeOfClassImplementation, ORVBaseUnknown::MetaObject(),
                                                 "ORVNull", "Tests", sizeof(Gauge));
  }
  static ORVBaseUnknown* CreateItself() { return nullptr; }
  ORVMetaClass* GetMetaObject() const override { return MetaObject(); }
  int Reading() const { return 42; }
};

// Ties Gauge to a one-operation interface; the operation reads the gauge.
class GaugeTie final : public ORVTie<ORVIExchangeEffectivity, Gauge> {
 public:
  GaugeTie(ORVBaseUnknown* implementation, ORVBaseUnknown* second) : ORVTie(implementation, second) {}
  HRESULT Operation1(void* arguments) override {
    *static_cast<int*>(arguments) = Element()->Reading();
    return S_OK;
  }
};

class GenericTieTest : public velmora_testing::LiveObjectsTest {
 protected:
  void SetUp() override {
    Gauge::MetaObjectFails() = false;
    LiveObjectsTest::SetUp();
  }
  void TearDown() override {
    Gauge::MetaObjectFails() = false;
    LiveObjectsTest::TearDown();
  }
};

TEST_F(GenericTieTest, CreatesATieThatForwardsAndCountsOnItsOwn) {
  auto* gauge = new Gauge();
  ORVBaseUnknown* tie = velmora::binding::CreateTie<GaugeTie>(gauge, nullptr);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->ReferenceCount(), 1);
  EXPECT_EQ(gauge->ReferenceCount(), 2);

  int reading = 0;
  EXPECT_EQ(static_cast<ORVIExchangeEffectivity*>(tie)->Operation1(&reading), S_OK);
  EXPECT_EQ(reading, 42);

  ORVMetaClass* meta = tie->GetMetaObject();
  EXPECT_EQ(meta, GaugeTie::MetaObject());
  EXPECT_STREQ(meta->GetName(), "TIEORVIExchangeEffectivityGauge");
  EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClassTie);
  EXPECT_EQ(meta->GetClassId(), IID_ORVIExchangeEffectivity);
  EXPECT_EQ(meta->GetSecondMetaObject(), Gauge::MetaObject());

  void* answer = nullptr;
  EXPECT_EQ(tie->QueryInterface(IID_ORVIExchangeEffectivity, &answer), S_OK);
  EXPECT_EQ(answer, static_cast<void*>(tie));
  EXPECT_EQ(tie->ReferenceCount(), 2);
  EXPECT_EQ(gauge->ReferenceCount(), 2) << "references on the tie are the tie's";
  EXPECT_EQ(tie->Release(), 1u);

  gauge->Release();
  EXPECT_EQ(tie->Release(), 0u);  // deletes the tie, which lets the gauge go
}

TEST_F(GenericTieTest, RefusesObjectsOfOtherClasses) {
  auto* stranger = new ORVBaseUnknown();
  EXPECT_EQ(velmora::binding::CreateTie<GaugeTie>(nullptr, nullptr), nullptr);
  EXPECT_EQ(velmora::binding::CreateTie<GaugeTie>(stranger, nullptr), nullptr);
  EXPECT_EQ(stranger->ReferenceCount(), 1);
  stranger->Release();
}

TEST_F(GenericTieTest, AFailedConstructionKeepsNothingAndPropagates) {
  auto* gauge = new Gauge();
  Gauge::MetaObjectFails() = true;
  EXPECT_THROW(velmora::binding::CreateTie<GaugeTie>(gauge, nullptr), std::runtime_error);
  Gauge::MetaObjectFails() = false;
  EXPECT_EQ(gauge->ReferenceCount(), 1) << "the element gained no reference";
  gauge->Release();
  // The memory given back is checked by the leak checker of the sanitizer build.
}

}  // namespace
