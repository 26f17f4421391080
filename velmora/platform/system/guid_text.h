// SPDX-License-Identifier: Apache-2.0
// Registry form of identifiers: "{1D321DA1-F3AE-41AC-8A54-D110D0579EF7}".
#ifndef VELMORA_PLATFORM_SYSTEM_GUID_TEXT_H_
#define VELMORA_PLATFORM_SYSTEM_GUID_TEXT_H_

#include <string>

#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/platform_export.h"

// The identifier in registry form, upper-case hexadecimal with braces.
ORV_PLATFORM_API std::string ORVGuidToString(const GUID& id);
// Parses the registry form (braces required, either case); false and `id` untouched otherwise.
ORV_PLATFORM_API bool ORVGuidFromString(const char* text, GUID& id);

#endif  // VELMORA_PLATFORM_SYSTEM_GUID_TEXT_H_
