// SPDX-License-Identifier: Apache-2.0
// The two flags the module samples from the environment once, when it is loaded; they never
// change afterwards. Private to the module.
#ifndef VELMORA_BINDING_PRIVATE_LOAD_FLAGS_H_
#define VELMORA_BINDING_PRIVATE_LOAD_FLAGS_H_

#include <cstdint>

namespace velmora {
namespace binding {

// 1 when "ORVDXSTEPPemraGenericNaming" was set at load (whatever its value), else 0.
unsigned char GenericNamingFlag();
// 1 when "ORVDX_LifecycleWithShapeRep" was set at load, else 0.
std::int32_t LifecycleWithShapeRepFlag();

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_BINDING_PRIVATE_LOAD_FLAGS_H_
