// SPDX-License-Identifier: Apache-2.0
// What every function of the C surface does at its edge: it refuses bad texts and arrays
// before it touches any state, turns any C++ exception into a result code, and hands texts
// and arrays out in memory of the module's own C runtime, which velmora_free gives back.
#ifndef VELMORA_C_API_INTERNAL_C_BOUNDARY_H_
#define VELMORA_C_API_INTERNAL_C_BOUNDARY_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <vector>

#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/velmora_c.h"

namespace velmora {
namespace c_api {

// Runs body and answers its result; an exception becomes VELMORA_E_OUTOFMEMORY (allocation)
// or VELMORA_E_FAIL (anything else), so that none reaches a C caller.
template <typename Body>
std::int32_t Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return VELMORA_E_OUTOFMEMORY;
  } catch (...) {
    return VELMORA_E_FAIL;
  }
}

// True when text is not null, is well-formed UTF-8 (no overlong form, no surrogate, nothing
// above U+10FFFF) and ends within VELMORA_MAX_TEXT_BYTES bytes; never reads further than that.
bool IsAcceptedText(const char* text);
// VELMORA_S_OK when every text is accepted, else VELMORA_E_INVALIDARG.
std::int32_t CheckTexts(std::initializer_list<const char*> texts);
// True when count is not negative and values is not null unless count is 0.
bool IsAcceptedArray(const void* values, std::int32_t count);

// A NUL-terminated copy of text, allocated with the C runtime's malloc; null when there is no
// memory.
char* CopyOut(const ORVUnicodeString& text);
// A malloc'd copy of values (null when it is empty); ok becomes false when there is no memory.
int32_t* CopyOut(const ORVRawCollint& values, bool& ok);
void** CopyOut(const std::vector<void*>& values, bool& ok);
// The texts in one malloc'd block: count pointers, then the texts they point to, so that one
// velmora_free releases them all. Null when there is no memory.
char** CopyOut(const std::vector<const char*>& texts);

// The collection holding values (count of them).
ORVRawCollint ToCollection(const int32_t* values, std::int32_t count);

}  // namespace c_api
}  // namespace velmora

#endif  // VELMORA_C_API_INTERNAL_C_BOUNDARY_H_
