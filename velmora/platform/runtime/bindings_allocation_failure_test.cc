// SPDX-License-Identifier: Apache-2.0
// Tests that a binding whose registration runs out of memory leaves the bindings as they were:
// each registration is run again and again, the first, second, third... allocation of the run
// failing with std::bad_alloc, until a run meets no failure; after every run each class bound
// before still answers, an unbound class answers nothing, and nothing a query reads was freed
// (the sanitizer build reports a read of freed memory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/testing/runtime_testing.h"

// Allocations of the whole program come here; while a countdown runs, the allocation that
// finds it at 0 fails.
namespace allocation_failure {
long countdown = -1;  // allocations left before one fails; -1 while none is to fail
bool failed = false;  // whether the allocation that was to fail came
}  // namespace allocation_failure

void* operator new(std::size_t size) {
  if (allocation_failure::countdown == 0) {
    allocation_failure::countdown = -1;
    allocation_failure::failed = true;
    throw std::bad_alloc();
  }
  if (allocation_failure::countdown > 0) --allocation_failure::countdown;
  void* memory = std::malloc(size != 0 ? size : 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
namespace allocation_failure {
// Out of line, so that the compiler does not pair the replaced operator new with free.
[[gnu::noinline]] void Release(void* memory) { std::free(memory); }
}  // namespace allocation_failure
void operator delete(void* memory) noexcept { allocation_failure::Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { allocation_failure::Release(memory); }

namespace {

using runtime_testing::IShape;
using runtime_testing::kShapeIid;

class Probe : public ORVBaseUnknown {
 public:
  explicit Probe(ORVMetaClass* meta) : _meta(meta) {}
  ORVMetaClass* GetMetaObject() const override { return _meta; }

 private:
  ORVMetaClass* _meta;
};

ORVBaseUnknown* AnswerItself(ORVBaseUnknown* object, const GUID&) { return object; }

HRESULT AskShape(ORVBaseUnknown* object) {
  void* answer = nullptr;
  const HRESULT result = object->QueryInterface(kShapeIid, &answer);
  if (answer != nullptr) static_cast<ORVBaseUnknown*>(answer)->Release();
  return result;
}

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

  for (int i = 0; i < kClasses; ++i) {
    for (long failAt = 0;; ++failAt) {
      allocation_failure::failed = false;
      allocation_failure::countdown = failAt;
      try {
        ORVFillDictionary::Register(objects[i].GetMetaObject(), shape, nullptr, &AnswerItself, 1);
      } catch (const std::bad_alloc&) {
      }
      allocation_failure::countdown = -1;
      for (int j = 0; j < i; ++j) ASSERT_EQ(AskShape(&objects[j]), S_OK) << "class " << j << ", failing at " << failAt;
      ASSERT_EQ(AskShape(&unbound), E_NOINTERFACE) << "failing at " << failAt;
      if (!allocation_failure::failed) break;
    }
    EXPECT_EQ(AskShape(&objects[i]), S_OK) << i;
  }
}

}  // namespace
