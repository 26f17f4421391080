// SPDX-License-Identifier: Apache-2.0
// JSON output of the tool's commands. Key order is kept as built, so output reads in the same
// order as the text form; a byte that is not part of valid UTF-8 is shown as U+FFFD, JSON
// having no way to carry it.
#ifndef TOOLS_VELMORA_JSON_OUTPUT_H_
#define TOOLS_VELMORA_JSON_OUTPUT_H_

#include <cstdio>

#include <nlohmann/json.hpp>

namespace velmora_tool {

using Json = nlohmann::ordered_json;

// Writes value indented by two spaces, then a line end. False when out cannot be written.
bool PrintJson(const Json& value, std::FILE* out);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_JSON_OUTPUT_H_
