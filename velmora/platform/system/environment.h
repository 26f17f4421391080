// SPDX-License-Identifier: Apache-2.0
// The platform's access to the process environment.
//
// Reading while another thread sets or unsets a variable is not safe on every system: set the
// environment before starting threads.
#ifndef VELMORA_PLATFORM_SYSTEM_ENVIRONMENT_H_
#define VELMORA_PLATFORM_SYSTEM_ENVIRONMENT_H_

#include "velmora/platform/system/platform_export.h"

// The value of the environment variable name, or null when it is not set (or name is null).
// The text belongs to the environment: it stays valid until the variable is set or unset.
ORV_PLATFORM_API const char* ORVGetEnv(const char* name);

// Copies the value of the environment variable name into value, a NUL-terminated text
// allocated with malloc that the caller releases with free. Returns 0 on success (a variable
// set to "" gives ""); non-zero, value left untouched, when the variable is not set, name is
// null or the copy could not be allocated.
ORV_PLATFORM_API int ORVGetEnvValue(const char* name, char*& value);

#endif  // VELMORA_PLATFORM_SYSTEM_ENVIRONMENT_H_
