// SPDX-License-Identifier: Apache-2.0
// The program's operator new and delete, for tests that make an allocation fail on purpose.
#include "velmora/testing/allocation_failure_testing.h"

#include <cstdlib>
#include <new>

namespace allocation_failure {
namespace {
long countdown = -1;  // allocations left before one fails; -1 while none is to fail
bool failed = false;  // whether the allocation that was to fail came
}  // namespace

void FailAllocation(long index) {
  failed = false;
  countdown = index;
}

bool StopFailing() {
  countdown = -1;
  return failed;
}

// Out of line, so that the compiler does not pair the replaced operator new with free.
[[gnu::noinline]] void Release(void* memory) { std::free(memory); }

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
void operator delete(void* memory) noexcept { allocation_failure::Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { allocation_failure::Release(memory); }
