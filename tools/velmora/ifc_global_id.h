// SPDX-License-Identifier: Apache-2.0
// IFC GlobalIds: 128 bits written as 22 characters of the alphabet 0-9, A-Z, a-z, "_" and "$",
// six bits a character, the first character carrying the two highest bits (so it is 0 to 3).
#ifndef TOOLS_VELMORA_IFC_GLOBAL_ID_H_
#define TOOLS_VELMORA_IFC_GLOBAL_ID_H_

#include <array>
#include <cstdint>
#include <string>

namespace velmora_tool {

// True when text is a GlobalId: 22 characters of the alphabet, the first one 0 to 3.
bool IsIfcGlobalId(const std::string& text);

// The GlobalId of the 16 bytes given, the first byte the highest.
std::string IfcGlobalIdOf(const std::array<std::uint8_t, 16>& bytes);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_IFC_GLOBAL_ID_H_
