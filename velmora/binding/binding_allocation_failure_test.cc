// SPDX-License-Identifier: Apache-2.0
// Tests that the binding survives running out of memory: each allocation of an interface's first
// meta-object build, and of a query that creates a tie, fails in turn until one meets no failure.
// A failed build leaves no meta-object behind and the next call builds the one meta-object; a
// failed query answers no tie, or the tie, and keeps or loses no object.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/testing/allocation_failure_testing.h"
#include "velmora/testing/live_objects.h"

namespace {

TEST(BindingWhenMemoryRunsOut, FailedMetaObjectBuildsLeaveOneMetaObjectToBuild) {
  if (!allocation_failure::kSeesLibraryAllocations) GTEST_SKIP() << "the library's allocations cannot be failed here";
  long failures = 0;
  ORVMetaClass* built = nullptr;
  allocation_failure::EachAllocationFails([&](long failing) {
    ORVMetaClass* meta = nullptr;
    bool threw = false;
    allocation_failure::FailAllocation(failing);
    try {
      meta = ORVIExchangeViewPoint::MetaObject();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool came = allocation_failure::StopFailing();
    if (!threw) {
      EXPECT_NE(nullptr, meta);
      if (built == nullptr) built = meta;
    }
    EXPECT_EQ(ORVIExchangeViewPoint::MetaObject(), ORVIExchangeViewPoint::MetaObject());
    if (built == nullptr) built = ORVIExchangeViewPoint::MetaObject();
    EXPECT_EQ(built, ORVIExchangeViewPoint::MetaObject()) << "one meta-object, however many builds failed";
    failures += came ? 1 : 0;
    return came;
  });
  EXPECT_GT(failures, 0) << "the first build allocates, so some allocation must have failed";
  EXPECT_EQ(std::string("ORVIExchangeViewPoint"), ORVIExchangeViewPoint::ClassName());
}

class TieWhenMemoryRunsOut : public velmora_testing::LiveObjectsTest {};

TEST_F(TieWhenMemoryRunsOut, FailedQueryAnswersNoTieOrTheTieAndKeepsNoObject) {
  if (!allocation_failure::kSeesLibraryAllocations) GTEST_SKIP() << "the library's allocations cannot be failed here";
  auto* element = new ORVExchangeConditionEffectivityElement(1, "condition");
  long failures = 0;
  allocation_failure::EachAllocationFails([&](long failing) {
    bool threw = false;
    ORVBaseUnknown* answered = nullptr;
    allocation_failure::FailAllocation(failing);
    try {
      ORVIExchangeEffectivityElement_var handle(element);
      answered = handle.GetPointer();
      if (answered != nullptr) {
        unsigned char indication = 0;
        EXPECT_EQ(S_OK, handle->GetEffectivityIndication(indication));
        EXPECT_EQ(1, indication);
      }
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool came = allocation_failure::StopFailing();
    EXPECT_TRUE(came || (!threw && answered != nullptr)) << "without a failure the query answers the tie";
    EXPECT_EQ(1, element->ReferenceCount()) << "the query kept or lost a reference";
    ORVIExchangeEffectivityElement_var again(element);
    EXPECT_NE(nullptr, again.GetPointer()) << "a later query still answers the tie";
    failures += came ? 1 : 0;
    return came;
  });
  EXPECT_GT(failures, 0) << "a query that makes a tie allocates, so some allocation must have failed";
  element->Release();
}

}  // namespace
