// SPDX-License-Identifier: Apache-2.0
// What every function of the C surface does at its edge: it takes the surface's one lock, so
// that calls from several threads run one after the other, clears the calling thread's last
// failure and records a new one when it fails, refuses bad texts and arrays before it touches
// any state, turns any C++ exception into a result code, and hands texts and arrays out in
// memory of the module's own C runtime, which velmora_free gives back.
#ifndef VELMORA_C_API_INTERNAL_C_BOUNDARY_H_
#define VELMORA_C_API_INTERNAL_C_BOUNDARY_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <new>
#include <vector>

#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/velmora_c.h"

namespace velmora {
namespace c_api {

// The lock that serialises every call of the surface, process-wide. Recursive, so that a report
// component that calls the surface from inside a call it receives does not wait on itself.
std::recursive_mutex& SurfaceLock();

// The calling thread's last failure, as velmora_last_error_message and velmora_last_errno give
// it. Begin starts a call of function: no failure yet. Record sets the message, "function: " +
// text (cut at the buffer's end), and the system's error number; a failure result without a
// message of its own gets the text of its code (Finish).
void BeginCall(const char* function) noexcept;
void RecordFailure(const char* text, int systemErrno) noexcept;
std::int32_t FinishCall(std::int32_t result) noexcept;
const char* LastErrorMessage() noexcept;
int LastErrno() noexcept;

// Records text as the call's failure and answers result.
std::int32_t Failed(std::int32_t result, const char* text) noexcept;
// VELMORA_E_FAIL with the text that says there is no versioning table (or no mapping).
std::int32_t NoTable() noexcept;
std::int32_t NoMapping() noexcept;

// Runs body as the call of function, under the surface's lock, and answers its result; an
// exception becomes VELMORA_E_OUTOFMEMORY (allocation) or VELMORA_E_FAIL (anything else), so
// that none reaches a C caller.
template <typename Body>
std::int32_t Guarded(const char* function, Body&& body) noexcept {
  try {
    const std::lock_guard<std::recursive_mutex> serialised(SurfaceLock());
    BeginCall(function);
    try {
      return FinishCall(body());
    } catch (const std::bad_alloc&) {
      return FinishCall(VELMORA_E_OUTOFMEMORY);
    } catch (...) {
      return FinishCall(VELMORA_E_FAIL);
    }
  } catch (...) {
    // The lock itself failed (the system refused it): nothing ran.
    return VELMORA_E_FAIL;
  }
}

// True when text is not null and ends (its NUL) within VELMORA_MAX_TEXT_BYTES bytes; never
// reads further than that. Any bytes are accepted, as the C++ classes accept them: a table
// file that is not UTF-8 gives ids that are not either.
bool IsAcceptedText(const char* text);
// VELMORA_S_OK when every text is accepted, else VELMORA_E_INVALIDARG with the call's failure
// recorded.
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
