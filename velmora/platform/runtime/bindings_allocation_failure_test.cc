// SPDX-License-Identifier: Apache-2.0
// Tests that a binding whose registration runs out of memory leaves the bindings as they were:
// each registration is run again and again, the first, second, third... allocation of the run
// failing with std::bad_alloc, until a run meets no failure; after every run each class bound
// before still answers, an unbound class answers nothing, and nothing a query reads was freed
// (the sanitizer build reports a read of freed memory).
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/internal/runtime_registry.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/testing/allocation_failure_testing.h"
#include "velmora/testing/runtime_testing.h"

namespace {

using runtime_testing::AnswerItself;
using runtime_testing::AskShape;
using runtime_testing::IShape;
using runtime_testing::Probe;

TEST(BindingsAllocationFailure, ARegistrationThatRunsOutOfMemoryLeavesTheBindingsUsable) {
  ORVMetaClass* shape = IShape::MetaObject();
  // Enough classes for the bindings to grow several times; all made before any failure.
  constexpr int kClasses = 40;
  std::vector<Probe> objects;
  objects.reserve(kClasses);
  for (int i = 0; i < kClasses; ++i) {
    const std::string name = "AllocationFailureClass" + std::to_string(i);
    objects.emplace_back(qel::internal::fct_RetrieveMetaObject(name.c_str(), TypeOfClassImplementation,
                                                               ORVBaseUnknown::MetaObject(), "ORVNull",
                                                               "AllocationFailureTests", sizeof(Probe)));
  }
  Probe unbound(qel::internal::fct_RetrieveMetaObject("AllocationFailureUnbound", TypeOfClassImplementation,
                                                      ORVBaseUnknown::MetaObject(), "ORVNull", "AllocationFailureTests",
                                                      sizeof(Probe)));
  ASSERT_EQ(AskShape(&unbound), E_NOINTERFACE);

  long failures = 0;
  for (int i = 0; i < kClasses; ++i) {
    SCOPED_TRACE("class " + std::to_string(i));
    allocation_failure::EachAllocationFails([&](long failing) {
      allocation_failure::FailAllocation(failing);
      try {
        ORVFillDictionary::Register(objects[i].GetMetaObject(), shape, nullptr, &AnswerItself, 1);
      } catch (const std::bad_alloc&) {
      }
      const bool came = allocation_failure::StopFailing();
      for (int j = 0; j < i; ++j) EXPECT_EQ(AskShape(&objects[j]), S_OK) << "class " << j;
      EXPECT_EQ(AskShape(&unbound), E_NOINTERFACE);
      failures += came ? 1 : 0;
      return came;
    });
    EXPECT_EQ(AskShape(&objects[i]), S_OK) << i;
  }
  EXPECT_GT(failures, 0) << "registrations allocate, so some allocation must have failed";
}

// A binding allocates its entry; any further allocation is the bindings growing. Growth doubles,
// so n bindings grow the bindings about log2(n) times, not at every binding.
TEST(BindingsAllocationFailure, TheBindingsGrowByDoublingNotAtEveryBinding) {
  constexpr int kKeys = 4096;
  constexpr int kMostGrowths = 24;  // two arrays (entries, slots), each doubling at most 12 times
  static char classes[kKeys];       // distinct addresses for the keys, never read
  orv_internal::PublishedBindings bindings;
  int growths = 0;
  for (int i = 0; i < kKeys; ++i) {
    const orv_internal::BindingKey key{reinterpret_cast<const ORVMetaClass*>(&classes[i]), GUID{}};
    allocation_failure::FailAllocation(1);
    try {
      bindings.Set(key, orv_internal::Binding{});
    } catch (const std::bad_alloc&) {
    }
    if (allocation_failure::StopFailing()) {
      ++growths;
      ASSERT_EQ(bindings.Find(key), nullptr) << "a binding that ran out of memory was made";
      bindings.Set(key, orv_internal::Binding{});
    }
    ASSERT_NE(bindings.Find(key), nullptr) << i;
  }
  EXPECT_LE(growths, kMostGrowths);
}

}  // namespace
