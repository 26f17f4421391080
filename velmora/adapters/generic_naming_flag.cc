// SPDX-License-Identifier: Apache-2.0
// The generic naming flag, 0 until the module's start-up sets it.
#include "velmora/adapters/private/generic_naming_flag.h"

namespace velmora {
namespace adapters {

namespace {
unsigned char genericNaming = 0;
}  // namespace

void SetGenericNamingFlag(unsigned char flag) { genericNaming = flag; }
unsigned char GenericNamingFlag() { return genericNaming; }

}  // namespace adapters
}  // namespace velmora
