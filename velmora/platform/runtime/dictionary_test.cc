// SPDX-License-Identifier: Apache-2.0
// Tests of the dictionary's meta-objects: retrieval by name, concurrent first use, tie
// meta-objects once per pair, construction without identity refused.
#include <gtest/gtest.h>

#include <thread>
#include <vector>
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

// Checks that a name leads to one meta-object, whether asked for repeatedly, by racing threads or
// as a tie pair. Meta-objects stay in the process-wide dictionary, so the tests compare pointers
// and free nothing. The last test covers the constructor, which refuses a missing identifier or
// name.
TEST(RuntimeMetaObjects, RetrievalByNameIsStableAndOncePerName) {
  ORVMetaClass* first = Circle::MetaObject();
  EXPECT_EQ(Circle::MetaObject(), first);
  EXPECT_STREQ(first->GetName(), "Circle");
  EXPECT_STREQ(first->GetFWname(), "Tests");
  EXPECT_EQ(first->GetTypeOfClass(), TypeOfClassImplementation);
  EXPECT_EQ(first->GetBaseMetaObject(), ORVBaseUnknown::MetaObject());
  EXPECT_EQ(first->GetObjectSize(), sizeof(Circle));
  EXPECT_NE(first->GetClassId(), Square::MetaObject()->GetClassId());
  EXPECT_EQ(ORVDictionaryFindMetaObject("Circle"), first);
}

TEST(RuntimeMetaObjects, ConcurrentFirstUseBuildsOneMetaObject) {
  constexpr int kThreads = 10;
  std::vector<ORVMetaClass*> seen(kThreads, nullptr);
  // Holds the threads back until all are started, so that their first requests overlap as much as
  // possible.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      // Each thread writes its own element of a vector sized beforehand, so no lock is needed; the
      // joins make the results visible to the checks.
      seen[static_cast<std::size_t>(i)] =
          qel::internal::fct_RetrieveMetaObject("RacedClass", 1, ORVBaseUnknown::MetaObject(), "ORVNull", "Tests", 8);
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  for (ORVMetaClass* meta : seen) EXPECT_EQ(meta, seen[0]);
  EXPECT_NE(seen[0], nullptr);
}

TEST(RuntimeMetaObjects, TieMetaObjectIsBuiltOncePerPair) {
  ORVMetaClass* tie = TieShapeCircle::TieMeta();
  EXPECT_EQ(qel::internal::Tie_InitMetaObject(kShapeIid, "IShape", IShape::MetaObject(), Circle::MetaObject(), 6), tie);
  // The tie's name joins TIE, the interface name and the class name.
  EXPECT_STREQ(tie->GetName(), "TIEIShapeCircle");
  EXPECT_STREQ(tie->GetFWname(), "");
  EXPECT_EQ(tie->GetTypeOfClass(), TypeOfClassTie);
  // A tie carries the identifier of its interface, where a class gets one derived from its name.
  EXPECT_EQ(tie->GetClassId(), kShapeIid);
}

TEST(RuntimeMetaObjects, ConstructionRejectsMissingIdentity) {
  // When a constructor throws, the language frees the memory that new obtained, so nothing leaks
  // here.
  EXPECT_THROW(new ORVMetaClass(nullptr, "X", nullptr, nullptr, TypeOfClassInterface), std::invalid_argument);
  EXPECT_THROW(new ORVMetaClass(&kShapeIid, nullptr, nullptr, nullptr, TypeOfClassInterface), std::invalid_argument);
}

}  // namespace
