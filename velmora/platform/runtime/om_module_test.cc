// SPDX-License-Identifier: Apache-2.0
// Tests of module objects: a registration list runs once on first need, skipping nulls, and
// the list of an unloaded module never runs.
#include <gtest/gtest.h>

#include "velmora/platform/runtime/om_module.h"
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

int g_registrationCalls = 0;
ORVOMModule* g_testModule = nullptr;
ORVOMModule* CountingRegistration() {
  ++g_registrationCalls;
  ORVFillDictionary::Register(kShapeIid, IShape::MetaObject());
  return g_testModule;
}

TEST(RuntimeModules, RegistrationListRunsOnceOnFirstNeedSkippingNulls) {
  static const ORVRegistrationFunction list[] = {nullptr, &CountingRegistration, nullptr, &CountingRegistration,
                                                 nullptr};
  ORVRunModuleRegistrations();  // nothing else pending afterwards
  IShape::MetaObject();         // its own registration is not the list's
  g_registrationCalls = 0;
  const int logged = ORVRegistrationCount();
  ORVOMModule module(ORVOMModuleInfo{&list[0], &list[4]});
  g_testModule = &module;
  EXPECT_EQ(g_registrationCalls, 0);  // recorded, not run

  auto* circle = new Circle();
  Query(circle, kUnknownIid);  // a query is a first need
  EXPECT_EQ(g_registrationCalls, 2);
  EXPECT_EQ(ORVRunModuleRegistrations(), 0);
  EXPECT_EQ(g_registrationCalls, 2);
  ASSERT_EQ(ORVRegistrationCount(), logged + 2);
  ORVRegistrationRecord record;
  ASSERT_TRUE(ORVRegistrationAt(logged, record));
  EXPECT_STREQ(record.interfaceName, "IShape");
  EXPECT_EQ(record.isBinding, 0);
  EXPECT_EQ(record.iid, kShapeIid);
  EXPECT_FALSE(ORVRegistrationAt(logged + 2, record));
  circle->Release();
}

TEST(RuntimeModules, AnUnloadedModulesListNeverRuns) {
  static const ORVRegistrationFunction list[] = {nullptr, &CountingRegistration, nullptr};
  ORVRunModuleRegistrations();
  g_registrationCalls = 0;
  { ORVOMModule module(ORVOMModuleInfo{&list[0], &list[2]}); }
  EXPECT_EQ(ORVRunModuleRegistrations(), 0);
  EXPECT_EQ(g_registrationCalls, 0);
}

}  // namespace
