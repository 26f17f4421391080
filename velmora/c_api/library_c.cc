// SPDX-License-Identifier: Apache-2.0
// The library's own C functions: its version, and the calling thread's last failure.
#include "velmora/c_api/internal/c_boundary.h"
#include "velmora/version.h"

extern "C" {

const char* VELMORA_CALL velmora_version(void) { return VELMORA_VERSION_STRING; }

void VELMORA_CALL velmora_version_numbers(int32_t* major, int32_t* minor, int32_t* patch) {
  if (major != nullptr) *major = VELMORA_VERSION_MAJOR;
  if (minor != nullptr) *minor = VELMORA_VERSION_MINOR;
  if (patch != nullptr) *patch = VELMORA_VERSION_PATCH;
}

const char* VELMORA_CALL velmora_last_error_message(void) { return velmora::c_api::LastErrorMessage(); }

int32_t VELMORA_CALL velmora_last_errno(void) { return velmora::c_api::LastErrno(); }

}  // extern "C"
