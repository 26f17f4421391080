// SPDX-License-Identifier: Apache-2.0
// SortsBefore: the order of two texts as std::string_view's operator< gives it (bytes taken as
// unsigned, a prefix first), compared in line eight bytes a step, for the short texts that dates
// and identifiers are, where a call to memcmp would cost more than the comparison.
#ifndef VELMORA_VERSIONING_RECORDS_TEXT_ORDER_H_
#define VELMORA_VERSIONING_RECORDS_TEXT_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velmora {
namespace versioning {

// The eight bytes at bytes as a number whose order is theirs: the first byte the highest.
inline std::uint64_t OrderedWord(const char* bytes) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return __builtin_bswap64(word);
#else
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = word << 8 | static_cast<unsigned char>(bytes[i]);
  return word;
#endif
}

// True when first sorts before second.
inline bool SortsBefore(std::string_view first, std::string_view second) {
  const std::size_t common = first.size() < second.size() ? first.size() : second.size();
  if (common >= 8) {
    std::size_t at = 0;
    for (; at + 8 <= common; at += 8) {
      const std::uint64_t a = OrderedWord(first.data() + at);
      const std::uint64_t b = OrderedWord(second.data() + at);
      if (a != b) return a < b;
    }
    // The last bytes in one word that overlaps the equal ones before it.
    if (at < common) {
      const std::uint64_t a = OrderedWord(first.data() + common - 8);
      const std::uint64_t b = OrderedWord(second.data() + common - 8);
      if (a != b) return a < b;
    }
  } else {
    for (std::size_t at = 0; at < common; ++at) {
      const auto a = static_cast<unsigned char>(first[at]);
      const auto b = static_cast<unsigned char>(second[at]);
      if (a != b) return a < b;
    }
  }
  return first.size() < second.size();
}

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_TEXT_ORDER_H_
