// SPDX-License-Identifier: Apache-2.0
// qel::internal::om_guard: the runtime's scoped guard that serialises the first build of every
// meta-object. It is re-entrant: building a tie's meta-object builds the class's and the
// interface's under the same guard on the same thread.
#ifndef VELMORA_PLATFORM_RUNTIME_OM_GUARD_H_
#define VELMORA_PLATFORM_RUNTIME_OM_GUARD_H_

#include "velmora/platform/system/platform_export.h"

namespace qel {
namespace internal {

/// Holds the runtime's meta-object lock from construction to destruction.
class ORV_PLATFORM_API om_guard {
 public:
  om_guard();
  ~om_guard();
  om_guard(const om_guard&) = delete;
  om_guard& operator=(const om_guard&) = delete;
};

}  // namespace internal
}  // namespace qel

#endif  // VELMORA_PLATFORM_RUNTIME_OM_GUARD_H_
