// SPDX-License-Identifier: Apache-2.0
// The lifecycle flag: 1 when "ORVDX_LifecycleWithShapeRep" was set when the module was loaded
// (whatever its value), else 0. The module's start-up sets it once, before any caller can reach
// the versioning table; it is only read afterwards.
#ifndef VELMORA_VERSIONING_PRIVATE_LIFECYCLE_FLAG_H_
#define VELMORA_VERSIONING_PRIVATE_LIFECYCLE_FLAG_H_

#include <cstdint>

namespace velmora {
namespace versioning {

void SetLifecycleWithShapeRepFlag(std::int32_t flag);
std::int32_t LifecycleWithShapeRepFlag();

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_PRIVATE_LIFECYCLE_FLAG_H_
