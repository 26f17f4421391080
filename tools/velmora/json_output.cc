// SPDX-License-Identifier: Apache-2.0
// Writing JSON values.
#include "tools/velmora/json_output.h"

#include <string>

namespace velmora_tool {

bool PrintJson(const Json& value, std::FILE* out) {
  const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace velmora_tool
