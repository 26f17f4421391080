// SPDX-License-Identifier: Apache-2.0
// Tests of the base handle: copies, assignments and moves balance references; null handles
// and failed casts.
#include <gtest/gtest.h>

#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

// Checks the base handle through the reference count of the object it holds. The tests keep the
// creation reference of each raw object, so an expected count is one plus the handles then holding
// that object. That reference also keeps the objects readable after the handles let go, and the
// tests release it themselves at the end.
TEST(RuntimeHandles, CopiesAssignmentsAndMovesBalanceReferences) {
  auto* circle = new Circle();
  auto* other = new Circle();
  {
    ORVBaseUnknown_var first(circle);
    EXPECT_EQ(circle->ReferenceCount(), 2);
    ORVBaseUnknown_var copy(first);
    EXPECT_EQ(circle->ReferenceCount(), 3);
    const ORVBaseUnknown_var& self = copy;
    copy = self;  // self-assignment keeps the reference
    EXPECT_EQ(circle->ReferenceCount(), 3);
    copy = other;
    EXPECT_EQ(circle->ReferenceCount(), 2);
    EXPECT_EQ(other->ReferenceCount(), 2);
    // The move leaves the count of other at 2, because the reference changes owner and none is
    // added.
    ORVBaseUnknown_var moved(std::move(copy));
    EXPECT_TRUE(!copy);
    EXPECT_EQ(other->ReferenceCount(), 2);
    moved = ORVBaseUnknown_var();
    EXPECT_EQ(other->ReferenceCount(), 1);
    // The query adds a reference before the earlier one is dropped, so the count goes 2, 3, 2.
    first.CastTo(first.GetPointer(), IID_ORVBaseUnknown);  // casting its own pointer is safe
    EXPECT_EQ(circle->ReferenceCount(), 2);
  }
  EXPECT_EQ(circle->ReferenceCount(), 1);
  circle->Release();
  other->Release();
}

TEST(RuntimeHandles, NullHandlesAndFailedCasts) {
  ORVBaseUnknown_var empty;
  EXPECT_TRUE(!empty);
  EXPECT_THROW(empty->AddRef(), ORVNullVarError);
  EXPECT_THROW(ORVBaseUnknown_var::ThrowErrorNullVar(), std::logic_error);

  auto* circle = new Circle();
  ORVBaseUnknown_var handle(circle);
  // The failed query still drops the earlier pointer, taking the count from 2 to 1.
  handle.CastTo(circle, kUnknownIid);
  EXPECT_TRUE(!handle);
  EXPECT_EQ(circle->ReferenceCount(), 1);
  handle.CastTo(nullptr, IID_ORVBaseUnknown);
  EXPECT_TRUE(!handle);

  EXPECT_TRUE(ORVBaseUnknown_var::equal_to_symmetric(nullptr, nullptr));
  EXPECT_FALSE(ORVBaseUnknown_var::equal_to_symmetric(nullptr, circle));
  EXPECT_FALSE(ORVBaseUnknown_var::equal_to(circle, nullptr));
  circle->Release();
}

}  // namespace
