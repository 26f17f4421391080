// SPDX-License-Identifier: Apache-2.0
// Tests of the module's registration list as the runtime walks it: the order of its 67
// functions, what each enters in the dictionary, running it twice, and concurrent first builds of
// an interface's meta-object.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "velmora/interfaces/catalogue_testing.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_module.h"
#include "velmora/platform/system/guid_text.h"

namespace {

using catalogue_testing::ExpectedInterfaces;
using catalogue_testing::ExpectedTies;

// What the function at one place must register.
struct ExpectedRegistration {
  // Counted from 1 over the functions alone, so the null entries that frame the list take no
  // place.
  int place;
  bool isTie;
  std::string interfaceName;
  std::string className;  // ties only
  GUID iid;
};

// Each entry is written to the slot of its own place, so the catalogue's interfaces and ties may
// be listed in any order. The slot index is not checked, so every place must lie in 1 to 67. A
// place that nobody claims keeps place 0 and empty names.
std::vector<ExpectedRegistration> ExpectedInPlaceOrder() {
  std::vector<ExpectedRegistration> expected(67);
  for (const auto& entry : ExpectedInterfaces()) {
    GUID iid{};
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a vector.
    EXPECT_TRUE(ORVGuidFromString(entry.iid, iid));
    expected[static_cast<std::size_t>(entry.place - 1)] = {entry.place, false, entry.name, "", iid};
  }
  for (const auto& tie : ExpectedTies()) {
    // A tie is identified by the IID of the interface it ties, which is the same one for all of
    // them; only the class name tells ties apart.
    expected[static_cast<std::size_t>(tie.place - 1)] = {tie.place, true, "ORVIExchangeEffectivityElement",
                                                         tie.className, IID_ORVIExchangeEffectivityElement};
  }
  return expected;
}

// The registration functions of the module's list, as the runtime walks [begin, end).
std::vector<ORVRegistrationFunction> ModuleRegistrationFunctions() {
  std::vector<ORVRegistrationFunction> functions;
  const ORVOMModule* module = ORVModuleAt(0);
  // An empty result makes the callers' size checks fail, instead of a null module being
  // dereferenced here.
  if (module == nullptr) return functions;
  const ORVOMModuleInfo& info = module->Info();
  for (const ORVRegistrationFunction* entry = info.begin; entry < info.end; ++entry) {
    // The opening null entry lies inside [begin, end), so it has to be skipped before the call: 68
    // slots give 67 functions.
    if (*entry != nullptr) functions.push_back(*entry);
  }
  return functions;
}

// Calls every function once, checking that each returns the module object and registers exactly
// the entry of its place.
void RunAndCheckEveryFunction(const std::vector<ORVRegistrationFunction>& functions,
                              const std::vector<ExpectedRegistration>& expected) {
  ORVOMModule* module = ORVModuleAt(0);
  // Must hold before the loop, which uses one index for both vectors. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  ASSERT_EQ(functions.size(), expected.size());
  for (std::size_t index = 0; index < functions.size(); ++index) {
    SCOPED_TRACE("place " + std::to_string(expected[index].place));
    // The count before the call is also the index of the record the call adds: with 67 records
    // present, the next one is read at 67 and the count becomes 68. A repeated run adds records
    // too.
    const int before = ORVRegistrationCount();
    EXPECT_EQ(functions[index](), module);
    ASSERT_EQ(ORVRegistrationCount(), before + 1);
    ORVRegistrationRecord record{};
    ASSERT_TRUE(ORVRegistrationAt(before, record));
    EXPECT_EQ(record.isBinding != 0, expected[index].isTie);
    EXPECT_EQ(record.interfaceName, expected[index].interfaceName);
    EXPECT_EQ(record.className, expected[index].className);
    EXPECT_EQ(ORVGuidToString(record.iid), ORVGuidToString(expected[index].iid));
  }
}

TEST(RegistrationList, WalkingItRunsTheSixtySevenFunctionsInPlaceOrder) {
  ASSERT_EQ(ORVModuleCount(), 1);
  const ORVOMModuleInfo& info = ORVModuleAt(0)->Info();
  ASSERT_NE(info.begin, nullptr);
  EXPECT_EQ(*info.begin, nullptr) << "the list opens with a null entry";
  EXPECT_EQ(*info.end, nullptr) << "the list closes with a null entry";
  // The opening null plus 67 functions. The closing null sits at end itself, outside the count,
  // which is why end can be dereferenced above.
  EXPECT_EQ(info.end - info.begin, 68);
  RunAndCheckEveryFunction(ModuleRegistrationFunctions(), ExpectedInPlaceOrder());
}

TEST(RegistrationList, RunningItAgainRegistersTheSameEntriesAndBuildsNothingNew) {
  const auto functions = ModuleRegistrationFunctions();
  const auto expected = ExpectedInPlaceOrder();
  RunAndCheckEveryFunction(functions, expected);
  // Kept in the order of ExpectedInterfaces(), so that the same index pairs each pointer with its
  // interface after the second run.
  std::vector<ORVMetaClass*> firstMetaObjects;
  for (const auto& entry : ExpectedInterfaces()) firstMetaObjects.push_back(ORVDictionaryFindMetaObject(entry.name));

  RunAndCheckEveryFunction(functions, expected);
  for (std::size_t index = 0; index < ExpectedInterfaces().size(); ++index) {
    const auto& entry = ExpectedInterfaces()[index];
    SCOPED_TRACE(entry.name);
    ORVMetaClass* meta = ORVDictionaryFindMetaObject(entry.name);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta, firstMetaObjects[index]);
    // The registration records grow with each run, but the dictionary must still hold a single
    // entry per name.
    EXPECT_EQ(ORVDictionaryCountEntries(entry.name), 1);
    GUID iid{};
    ASSERT_TRUE(ORVGuidFromString(entry.iid, iid));
    EXPECT_EQ(ORVDictionaryFindInterface(iid), meta);
  }
}

TEST(RegistrationList, RunningItInReverseOrderGivesTheSameMetaObjects) {
  auto functions = ModuleRegistrationFunctions();
  ASSERT_EQ(functions.size(), 67u);
  // Last place first, so a function that relied on an earlier place having run would show up in
  // the lookups below.
  for (auto it = functions.rbegin(); it != functions.rend(); ++it) (*it)();
  for (const auto& declared : catalogue_testing::DeclaredInterfaces()) {
    SCOPED_TRACE(declared.name);
    EXPECT_EQ(ORVDictionaryFindInterface(declared.classId()), declared.metaObject());
    EXPECT_EQ(ORVDictionaryCountEntries(declared.name), 1);
  }
}

// Each test runs in a process of its own, so the first MetaObject() call below is the first use.
TEST(RegistrationListFreshProcess, ConcurrentFirstUsesBuildOneMetaObject) {
  if (ORVDictionaryFindMetaObject("ORVIExchangeGroup") != nullptr) GTEST_SKIP() << "needs a process of its own";
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  // Sized before the threads start: each thread writes only its own element, so no lock is needed,
  // and the joins come before the reads.
  std::vector<ORVMetaClass*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreads; ++index) {
    // The index is captured by value because the loop changes it while threads run; the rest is
    // shared by reference and outlives the joins.
    threads.emplace_back([&, index] {
      ++ready;
      while (!go.load()) std::this_thread::yield();
      seen[static_cast<std::size_t>(index)] = ORVIExchangeGroup::MetaObject();
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  // Opened only once all eight threads are waiting, so that their first calls overlap as closely
  // as possible.
  go = true;
  for (std::thread& thread : threads) thread.join();
  for (ORVMetaClass* meta : seen) EXPECT_EQ(meta, seen.front());
  // Needed besides the loop above, which would also pass if every thread had got null.
  EXPECT_NE(seen.front(), nullptr);
  EXPECT_EQ(ORVDictionaryCountEntries("ORVIExchangeGroup"), 1);
}

}  // namespace
