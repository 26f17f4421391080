// SPDX-License-Identifier: Apache-2.0
// Tests of the double-checked meta-object build: concurrent first uses build once and all see
// the one meta-object; a build that fails leaves nothing cached, so a later use builds again.
#include "velmora/platform/runtime/meta_object_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "velmora/platform/runtime/meta_class.h"

namespace {

// Drives ORVMetaObjectCache::Get with small build functions that count their calls or fail. One
// test lets ten threads loose on an empty cache and expects one build and one shared pointer; the
// other makes a build throw or return null and expects the next use to build. The cache doesn't
// own its meta-object, so the tests delete what they built.
constexpr GUID kIid = {0x6A1D2F30, 0x1C4B, 0x4E8A, {0x9B, 0x11, 0x0F, 0x2E, 0x3D, 0x4C, 0x5B, 0x6A}};

ORVMetaClass* NewMeta() { return new ORVMetaClass(&kIid, "CacheTestClass", nullptr, nullptr, TypeOfClassInterface); }

TEST(MetaObjectCache, ConcurrentFirstUsesBuildOnce) {
  static ORVMetaObjectCache cache;
  constexpr int kThreads = 10;
  std::atomic<int> builds{0};
  std::atomic<bool> go{false};
  std::vector<ORVMetaClass*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop changes it while the threads run; each
    // thread writes its own element of seen, so no lock is needed.
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[static_cast<std::size_t>(i)] = cache.Get([&] {
        ++builds;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // let the others arrive
        return NewMeta();
      });
    });
  }
  go = true;
  // Joining makes the threads' writes to seen visible to the checks below.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(builds.load(), 1);
  ASSERT_NE(seen.front(), nullptr);
  for (ORVMetaClass* meta : seen) EXPECT_EQ(meta, seen.front());
  delete seen.front();
}

TEST(MetaObjectCache, AFailedBuildCachesNothing) {
  struct Case {
    const char* what;
    bool throws;
  } cases[] = {{"the build throws", true}, {"the build makes nothing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ORVMetaObjectCache cache;
    auto failing = [&]() -> ORVMetaClass* {
      if (c.throws) throw std::runtime_error("no memory");
      return nullptr;
    };
    if (c.throws) {
      EXPECT_THROW(cache.Get(failing), std::runtime_error);
    } else {
      EXPECT_EQ(cache.Get(failing), nullptr);
    }
    int builds = 0;
    // Neither failure leaves a pointer behind: a throw skips the store and a null result stores
    // null, so Get takes the building path again.
    ORVMetaClass* built = cache.Get([&] {
      ++builds;
      return NewMeta();
    });
    EXPECT_EQ(builds, 1) << "the next use builds";
    // This Get returns the cached pointer without running its build function, so the count stays
    // at 1.
    EXPECT_EQ(cache.Get([&] {
      ++builds;
      return NewMeta();
    }),
              built);
    EXPECT_EQ(builds, 1) << "and the one after reads the cache";
    delete built;
  }
}

}  // namespace
