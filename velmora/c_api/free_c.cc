// SPDX-License-Identifier: Apache-2.0
// velmora_free: the one way back for what the C surface hands out, so that it is freed by the C
// runtime that allocated it, whichever runtime the caller uses.
#include <cstdlib>

#include "velmora/velmora_c.h"

extern "C" void VELMORA_CALL velmora_free(void* memory) { std::free(memory); }
