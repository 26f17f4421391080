// SPDX-License-Identifier: Apache-2.0
// The lifecycle flag, 0 until the module's start-up sets it.
#include "velmora/versioning/private/lifecycle_flag.h"

namespace velmora {
namespace versioning {

namespace {
std::int32_t lifecycleWithShapeRep = 0;
}  // namespace

void SetLifecycleWithShapeRepFlag(std::int32_t flag) { lifecycleWithShapeRep = flag; }
std::int32_t LifecycleWithShapeRepFlag() { return lifecycleWithShapeRep; }

}  // namespace versioning
}  // namespace velmora
