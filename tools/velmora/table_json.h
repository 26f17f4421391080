// SPDX-License-Identifier: Apache-2.0
// The JSON forms of `table show` and `table diff` as values, for a command that puts them into
// its own output (the demo's tables are small).
#ifndef TOOLS_VELMORA_TABLE_JSON_H_
#define TOOLS_VELMORA_TABLE_JSON_H_

#include <string>

#include "tools/velmora/json_output.h"

namespace velmora_tool {

// What `table show --format json` prints for the file at path; false with the cause in error.
bool TableRecordsJson(const std::string& path, Json& shown, std::string& error);

// What `table diff --format json` prints for the two files; false with the cause in error.
bool TableDiffJson(const std::string& oldPath, const std::string& newPath, Json& diff, std::string& error);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TABLE_JSON_H_
