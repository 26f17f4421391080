// SPDX-License-Identifier: Apache-2.0
// The generic naming flag: 1 when "ORVDXSTEPPemraGenericNaming" was set when the module was
// loaded (whatever its value), else 0. The module's start-up sets it once, before any caller can
// reach the adapters; it is only read afterwards.
#ifndef VELMORA_ADAPTERS_PRIVATE_GENERIC_NAMING_FLAG_H_
#define VELMORA_ADAPTERS_PRIVATE_GENERIC_NAMING_FLAG_H_

namespace velmora {
namespace adapters {

void SetGenericNamingFlag(unsigned char flag);
unsigned char GenericNamingFlag();

}  // namespace adapters
}  // namespace velmora

#endif  // VELMORA_ADAPTERS_PRIVATE_GENERIC_NAMING_FLAG_H_
