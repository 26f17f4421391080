// SPDX-License-Identifier: Apache-2.0
// IFC GlobalIds: encoding 16 bytes in the IFC base-64 alphabet, and checking a GlobalId's text.
#include "global_id.h"

#include <cstring>

namespace {

// The IFC base-64 alphabet, in digit order: value v is kAlphabet[v].
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
constexpr std::size_t kGlobalIdLength = 22;

// Appends the `count` base-64 digits of value, most significant first.
void AppendDigits(std::uint32_t value, int count, std::string& out) {
  for (int shift = 6 * (count - 1); shift >= 0; shift -= 6) {
    out += kAlphabet[(value >> shift) & 0x3F];
  }
}

}  // namespace

std::string GlobalIdMaker::Next() {
  std::array<std::uint8_t, 16> bytes{};
  for (int half = 0; half < 2; ++half) {
    std::uint64_t word = bits_();
    for (int i = 0; i < 8; ++i) {
      bytes[half * 8 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
  }
  return EncodeGlobalId(bytes);
}

std::string EncodeGlobalId(const std::array<std::uint8_t, 16>& bytes) {
  std::string text;
  text.reserve(kGlobalIdLength);
  AppendDigits(bytes[0], 2, text);
  for (std::size_t i = 1; i < bytes.size(); i += 3) {
    AppendDigits((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2], 4, text);
  }
  return text;
}

bool IsGlobalId(const std::string& text) {
  if (text.size() != kGlobalIdLength || text[0] < '0' || text[0] > '3') {
    return false;
  }
  for (char c : text) {
    if (c == '\0' || std::strchr(kAlphabet, c) == nullptr) {
      return false;
    }
  }
  return true;
}
