// SPDX-License-Identifier: Apache-2.0
// Writing and recognising IFC GlobalIds.
#include "tools/velmora/ifc_global_id.h"

#include <cstring>

namespace velmora_tool {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
constexpr std::size_t kLength = 22;

}  // namespace

bool IsIfcGlobalId(const std::string& text) {
  if (text.size() != kLength || text[0] < '0' || text[0] > '3') return false;
  for (const char c : text) {
    if (c == '\0' || std::strchr(kAlphabet, c) == nullptr) return false;
  }
  return true;
}

std::string IfcGlobalIdOf(const std::array<std::uint8_t, 16>& bytes) {
  // 128 bits in 22 characters: 2 bits, then 21 groups of 6, taken from the highest bit down.
  std::string id(kLength, '0');
  int bit = 0;
  for (std::size_t position = 0; position < kLength; ++position) {
    const int width = position == 0 ? 2 : 6;
    unsigned value = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      value = (value << 1) | ((bytes[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8)) & 1u);
    }
    id[position] = kAlphabet[value];
  }
  return id;
}

}  // namespace velmora_tool
