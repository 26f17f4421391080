// SPDX-License-Identifier: Apache-2.0
// Failing allocations on purpose: the program's operator new (replaced in
// allocation_failure_testing.cc, which a test program links to use this) throws std::bad_alloc at
// the allocation chosen, so that a test can make each allocation of an operation fail in turn.
#ifndef VELMORA_TESTING_ALLOCATION_FAILURE_TESTING_H_
#define VELMORA_TESTING_ALLOCATION_FAILURE_TESTING_H_

#include <gtest/gtest.h>

#include <string>

namespace allocation_failure {

// Makes the allocation `index` from now on (0: the next one) fail; -1 makes none fail.
void FailAllocation(long index);
// Makes no further allocation fail; true when the allocation that was to fail came.
bool StopFailing();

// Whether the library's allocations come through the program's operator new. They do not on
// Windows, where each DLL keeps the operator new of the runtime it was linked with.
constexpr bool kSeesLibraryAllocations =
#if defined(_WIN32)
    false;
#else
    true;
#endif

// Calls run(failing) for failing = 0, 1, 2 ...: run prepares what it needs, makes the allocation
// `failing` of the part under test fail (FailAllocation), checks what that part left, and returns
// StopFailing()'s answer. The first run in which the allocation to fail never came ends it: every
// allocation of the part has then failed once.
template <class Run>
void EachAllocationFails(Run run) {
  for (long failing = 0;; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    const bool came = run(failing);
    StopFailing();
    if (!came || ::testing::Test::HasFatalFailure()) return;
    if (failing == 100000) {
      ADD_FAILURE() << "the operation never ends without a failure";
      return;
    }
  }
}

}  // namespace allocation_failure

#endif  // VELMORA_TESTING_ALLOCATION_FAILURE_TESTING_H_
