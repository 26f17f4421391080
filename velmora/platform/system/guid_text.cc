// SPDX-License-Identifier: Apache-2.0
// Registry form of identifiers.
#include "velmora/platform/system/guid_text.h"

#include <cstdio>

// Converts identifiers to braced hexadecimal text and back; parsing checks each character against
// a fixed pattern, gathers 16 bytes in text order, then builds the fields from them.
std::string ORVGuidToString(const GUID& id) {
  // 38 characters of text plus the terminating NUL.
  char text[39];
  std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ORVGuidFromString(const char* text, GUID& id) {
  static const char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text == nullptr) return false;
  unsigned char bytes[16];
  int nibbles = 0;
  for (int i = 0; kShape[i] != '\0'; ++i) {
    if (kShape[i] == 'X') {
      // A text that ends early fails here or at the punctuation check, since NUL matches neither,
      // so nothing past its end is read.
      const int value = HexValue(text[i]);
      if (value < 0) return false;
      // The high digit comes first: "1D" stores 0x10, then ORs in 0x0D.
      if (nibbles % 2 == 0)
        bytes[nibbles / 2] = static_cast<unsigned char>(value << 4);
      else
        bytes[nibbles / 2] = static_cast<unsigned char>(bytes[nibbles / 2] | value);
      ++nibbles;
    } else if (text[i] != kShape[i]) {
      return false;
    }
  }
  if (text[sizeof(kShape) - 1] != '\0') return false;
  GUID parsed;
  // Shifts make the result independent of the machine's byte order.
  parsed.Data1 =
      (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  parsed.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  parsed.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) parsed.Data4[i] = bytes[8 + i];
  // Assigned only after every check, so failure leaves id unchanged.
  id = parsed;
  return true;
}
