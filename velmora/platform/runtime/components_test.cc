// SPDX-License-Identifier: Apache-2.0
// Tests of component instantiation by name and interface identifier.
#include <gtest/gtest.h>

#include "velmora/platform/runtime/components.h"
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

// Checks creation by name with two small factories, one making a square and one answering null.
// Each test compares the count of live objects before and after, so a leaked reference shows on
// success as well as on refusal. The registry is process-wide, so each test registers the names it
// needs and a repeated registration is harmless.
ORVBaseUnknown* MakeSquare() { return new Square(); }
ORVBaseUnknown* MakeNothing() { return nullptr; }

TEST(RuntimeComponents, InstantiationAnswersTheComponentsAnswer) {
  BindShapes();
  const long live = ORVLiveObjectCount();
  ASSERT_EQ(ORVRegisterComponentFactory("TestSquare", &MakeSquare), S_OK);
  void* answer = nullptr;
  ASSERT_GE(ORVInstantiateComponent("TestSquare", kShapeIid, &answer), 0);
  ASSERT_NE(answer, nullptr);
  // Going through ORVBaseUnknown lets the compiler apply any base offset; a cast from void
  // straight to IShape would not.
  auto* shape = static_cast<IShape*>(static_cast<ORVBaseUnknown*>(answer));
  EXPECT_EQ(shape->Sides(), 4);
  EXPECT_EQ(shape->ReferenceCount(), 1);  // the caller's reference only
  shape->Release();
  EXPECT_EQ(ORVLiveObjectCount(), live);
}

TEST(RuntimeComponents, FailuresAnswerNegativeWithANullPointer) {
  BindShapes();
  const long live = ORVLiveObjectCount();
  ASSERT_EQ(ORVRegisterComponentFactory("TestSquare", &MakeSquare), S_OK);
  ASSERT_EQ(ORVRegisterComponentFactory("TestNothing", &MakeNothing), S_OK);
  struct Case {
    const char* name;
    GUID iid;
  } cases[] = {
      {"NoSuchComponent", kShapeIid}, {"TestSquare", kUnknownIid}, {"TestNothing", kShapeIid}, {nullptr, kShapeIid}};
  for (const Case& c : cases) {
    // Starts from a non-null value, so the check below proves that each failure path writes null.
    void* answer = reinterpret_cast<void*>(0x1);
    EXPECT_LT(ORVInstantiateComponent(c.name, c.iid, &answer), 0) << (c.name ? c.name : "null");
    EXPECT_EQ(answer, nullptr);
  }
  EXPECT_EQ(ORVInstantiateComponent("TestSquare", kShapeIid, nullptr), E_FAIL);
  // Only the TestSquare case with the unknown interface made an object, and its creation reference
  // was released after the failed query.
  EXPECT_EQ(ORVLiveObjectCount(), live);  // the refused object was freed
  EXPECT_EQ(ORVRegisterComponentFactory(nullptr, &MakeSquare), E_FAIL);
  EXPECT_EQ(ORVUnregisterComponentFactory("TestSquare"), S_OK);
  EXPECT_EQ(ORVUnregisterComponentFactory("TestSquare"), S_FALSE);
}

}  // namespace
