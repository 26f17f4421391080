// SPDX-License-Identifier: Apache-2.0
// The runtime's re-entrant guard over meta-object creation.
#include "velmora/platform/runtime/om_guard.h"

#include <mutex>

namespace qel {
namespace internal {

namespace {
std::recursive_mutex& GuardMutex() {
  static std::recursive_mutex* mutex = new std::recursive_mutex();  // usable during any teardown
  return *mutex;
}
}  // namespace

om_guard::om_guard() { GuardMutex().lock(); }

om_guard::~om_guard() { GuardMutex().unlock(); }

}  // namespace internal
}  // namespace qel
