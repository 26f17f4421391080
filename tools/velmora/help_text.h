// SPDX-License-Identifier: Apache-2.0
// The help the tool prints, wrapped to the width of a standard terminal.
#ifndef TOOLS_VELMORA_HELP_TEXT_H_
#define TOOLS_VELMORA_HELP_TEXT_H_

#include <cstddef>
#include <string>

namespace velmora_tool {

// The widest line of help, in characters.
constexpr std::size_t kHelpWidth = 80;

// help with each line longer than width broken at spaces. A broken line of a list ("  name
// description") goes on under its description; any other under its own first character.
std::string WrapHelp(const std::string& help, std::size_t width = kHelpWidth);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_HELP_TEXT_H_
