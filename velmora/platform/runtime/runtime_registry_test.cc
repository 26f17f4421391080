// SPDX-License-Identifier: Apache-2.0
// Tests of the bindings that queries read without a lock: queries on many threads while bindings
// are made, and what a query sees of a binding made, replaced or disabled before it. Run by the
// sanitizer build, where a table freed under a reading query is a use-after-free.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/testing/runtime_testing.h"

namespace {

using runtime_testing::AnswerItself;
using runtime_testing::AskShape;
using runtime_testing::IShape;
using runtime_testing::Probe;

ORVBaseUnknown* AnswerNothing(ORVBaseUnknown*, const GUID&) { return nullptr; }

ORVMetaClass* ClassNamed(const std::string& name) {
  return qel::internal::fct_RetrieveMetaObject(name.c_str(), TypeOfClassImplementation, ORVBaseUnknown::MetaObject(),
                                               "ORVNull", "RegistryTests", sizeof(Probe));
}

TEST(PublishedBindings, QueriesOnManyThreadsWhileBindingsAreMade) {
  ORVMetaClass* shape = IShape::MetaObject();
  constexpr int kClasses = 200;
  std::vector<ORVMetaClass*> classes;
  for (int i = 0; i < kClasses; ++i) classes.push_back(ClassNamed("RegistryTestsClass" + std::to_string(i)));
  Probe unbound(ClassNamed("RegistryTestsUnbound"));
  Probe last(classes.back());

  std::atomic<bool> done{false};
  std::atomic<long> failures{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 8; ++t) {
    readers.emplace_back([&] {
      while (!done.load(std::memory_order_acquire)) {
        if (AskShape(&unbound) != E_NOINTERFACE) failures.fetch_add(1);
        // The last class is bound last: until then it does not answer, afterwards it does.
        const HRESULT result = AskShape(&last);
        if (result != E_NOINTERFACE && result != S_OK) failures.fetch_add(1);
      }
    });
  }
  for (ORVMetaClass* meta : classes) ASSERT_TRUE(ORVFillDictionary::Register(meta, shape, nullptr, &AnswerItself, 1));
  done.store(true, std::memory_order_release);
  for (std::thread& reader : readers) reader.join();

  EXPECT_EQ(failures.load(), 0);
  for (ORVMetaClass* meta : classes) {
    Probe probe(meta);
    EXPECT_EQ(AskShape(&probe), S_OK) << meta->GetName();
  }
  EXPECT_EQ(AskShape(&unbound), E_NOINTERFACE);
}

TEST(PublishedBindings, AQuerySeesTheLatestBindingOfAPair) {
  ORVMetaClass* shape = IShape::MetaObject();
  Probe probe(ClassNamed("RegistryTestsRebound"));
  struct Step {
    const char* what;
    ORVFillDictionary::DirectQueryFunction query;
    int active;
    HRESULT expected;
  } steps[] = {
      {"bound", &AnswerItself, 1, S_OK},
      {"replaced by one that answers nothing", &AnswerNothing, 1, E_NOINTERFACE},
      {"replaced again", &AnswerItself, 1, S_OK},
      {"disabled", &AnswerItself, 0, E_NOINTERFACE},
  };
  EXPECT_EQ(AskShape(&probe), E_NOINTERFACE) << "before any binding";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(ORVFillDictionary::Register(probe.GetMetaObject(), shape, nullptr, step.query, step.active));
    EXPECT_EQ(AskShape(&probe), step.expected);
  }
}

}  // namespace
