// SPDX-License-Identifier: Apache-2.0
// The C surface called from several threads at once, as a Python program with threads calls it:
// every call runs whole under the surface's lock, so the tables stay whole and every record a
// thread stored is there afterwards; and each thread keeps its own last failure. The tsan preset
// runs these tests to find any call that escapes the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "velmora/velmora_c.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 300;

// Runs body(thread) on kThreads threads started together.
template <typename Body>
void OnThreads(Body body) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      body(t);
    });
  }
  go.store(true);
  for (std::thread& thread : threads) thread.join();
}

TEST(CSurfaceThreads, StoresLookupsRemovalsAndListsFromManyThreadsKeepTheTableWhole) {
  ASSERT_EQ(velmora_versioning_create(), VELMORA_S_OK);
  std::atomic<int> wrong{0};
  OnThreads([&](int t) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string source = "S" + std::to_string(t) + "-" + std::to_string(i);
      const std::string target = "T" + std::to_string(t) + "-" + std::to_string(i);
      // The store state is process-wide: a lookup of another thread may have set it to 0 in
      // between, so a store is retried after a lookup of an id nobody stores.
      int32_t stored = velmora_versioning_store(source.c_str(), "D", target.c_str());
      while (stored == VELMORA_S_FALSE) {
        char* none = nullptr;
        velmora_versioning_locate_input("never stored", "D", &none);
        stored = velmora_versioning_store(source.c_str(), "D", target.c_str());
      }
      if (stored != VELMORA_S_OK) ++wrong;
      char* found = nullptr;
      if (velmora_versioning_locate_output(target.c_str(), &found) != VELMORA_S_OK || found == nullptr ||
          source != found) {
        ++wrong;
      }
      velmora_free(found);
      if (i % 3 == 0 && velmora_versioning_remove(target.c_str(), source.c_str()) != VELMORA_S_OK) ++wrong;
      if (i % 50 == 0) {
        char** ids = nullptr;
        int32_t count = 0;
        if (velmora_versioning_source_ids(&ids, &count) == VELMORA_S_OK) velmora_free(ids);
      }
    }
  });
  EXPECT_EQ(wrong.load(), 0);
  char** ids = nullptr;
  int32_t count = 0;
  ASSERT_EQ(velmora_versioning_source_ids(&ids, &count), VELMORA_S_OK);
  velmora_free(ids);
  // Every record no thread removed is there.
  EXPECT_EQ(count, kThreads * (kRounds - (kRounds + 2) / 3));
  velmora_versioning_delete();
}

TEST(CSurfaceThreads, CreatingAndDeletingWhileOthersStoreAndMapNeverBreaks) {
  std::atomic<int> wrong{0};
  OnThreads([&](int t) {
    for (int i = 0; i < kRounds; ++i) {
      if (t == 0 && i % 10 == 0) {
        velmora_versioning_delete();
        velmora_mapping_delete();
      }
      if (t == 1 && i % 10 == 5) {
        velmora_versioning_create();
        velmora_mapping_create();
      }
      const std::string id = std::to_string(t) + ":" + std::to_string(i);
      const int32_t stored = velmora_versioning_store(id.c_str(), "D", id.c_str());
      // Without a table the call fails cleanly; with one it stores or is refused.
      if (stored != VELMORA_S_OK && stored != VELMORA_S_FALSE && stored != VELMORA_E_FAIL) ++wrong;
      const int32_t values[] = {t, i};
      const int32_t mapped = velmora_mapping_store(t * kRounds + i, values, 2, nullptr, 0, nullptr, 0);
      if (mapped != VELMORA_S_OK && mapped != VELMORA_E_FAIL) ++wrong;
    }
  });
  EXPECT_EQ(wrong.load(), 0);
  velmora_versioning_delete();
  velmora_mapping_delete();
}

TEST(CSurfaceThreads, EachThreadKeepsItsOwnLastFailure) {
  velmora_versioning_delete();
  std::atomic<int> wrong{0};
  OnThreads([&](int t) {
    for (int i = 0; i < kRounds; ++i) {
      if (t % 2 == 0) {
        char* none = nullptr;
        velmora_versioning_locate_output("T", &none);
        if (std::string(velmora_last_error_message()).rfind("velmora_versioning_locate_output: ", 0) != 0) ++wrong;
      } else {
        velmora_free(nullptr);
        velmora_version();
        if (velmora_mapping_old_id(t) != 0 || velmora_last_error_message()[0] != '\0') ++wrong;
      }
    }
  });
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
