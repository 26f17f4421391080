// SPDX-License-Identifier: Apache-2.0
// RecordKey: a key text that stands in for the record it names when the mapping searches a
// table keyed by InputID, so that a search needs no record built to probe with. The tables'
// untyped hash and comparison (located_element_table.cc) tell a key from a record by the low
// bit of the pointer the platform table hands them: a key's pointer carries it, a record's
// (aligned) never does. The table itself only passes the pointer on.
//
// Keys and records hash through one function of the text's narrow bytes, the module's own, so
// that the platform's string hash is never assumed: only its operations are used.
#ifndef VELMORA_MAPPING_INTERNAL_RECORD_KEY_H_
#define VELMORA_MAPPING_INTERNAL_RECORD_KEY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "velmora/mapping/located_element.h"
#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace mapping {

// The hash under which the mapping's tables keep a record whose InputID narrows to these bytes.
// Key texts are short (a decimal writing is at most 11 bytes), so the bytes are read in at most
// a few loads, eight at a step and the rest as two overlapping loads, each folded in by a
// multiply; the last multiply spreads every byte over the high bits, which the tables' homes
// are cut from.
inline unsigned int KeyHash(const char* bytes, std::size_t length) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t kFold = 0xFF51AFD7ED558CCDull;
  std::uint64_t hash = (length + 1) * kMultiplier;
  std::size_t left = length;
  for (; left >= 8; bytes += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    hash = (hash ^ word) * kFold;
    hash ^= hash >> 32;
  }
  if (left > 0) {
    std::uint64_t word;
    if (left >= 4) {
      std::uint32_t first, last;
      std::memcpy(&first, bytes, 4);
      std::memcpy(&last, bytes + left - 4, 4);
      word = static_cast<std::uint64_t>(first) << 32 | last;
    } else {
      const auto byte = [bytes](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
      };
      word = byte(0) << 16 | byte(left / 2) << 8 | byte(left - 1);
    }
    hash = (hash ^ word) * kFold;
  }
  hash = (hash ^ (hash >> 29)) * kMultiplier;
  return static_cast<unsigned int>(hash >> 32);
}

// The same for a text held as a string.
inline unsigned int KeyHash(const ORVUnicodeString& text) {
  const char* bytes = text.ConvertToChar();
  return KeyHash(bytes, std::strlen(bytes));
}

// A key: either a string (text set; matched with the string's own equality) or the narrow bytes
// of a decimal writing (text null; matched byte for byte).
struct RecordKey {
  const char* bytes;
  std::size_t length;
  unsigned int hash;
  const ORVUnicodeString* text;
};

// The pointer to hand the platform table in place of a record.
inline const void* AsProbe(const RecordKey& key) {
  static_assert(alignof(RecordKey) > 1, "the low bit of a key's address marks it");
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&key) | 1u);
}

// The key an element pointer stands for, or null when it is a record (or null).
inline const RecordKey* KeyOfProbe(const void* element) {
  const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(element);
  return (bits & 1u) != 0 ? reinterpret_cast<const RecordKey*>(bits & ~static_cast<std::uintptr_t>(1)) : nullptr;
}

// Whether record is the one key names.
inline bool RecordMatches(const LocateElembyOstraID& record, const RecordKey& key) {
  if (key.text != nullptr) return record.InputID == *key.text;
  const char* bytes = record.InputID.ConvertToChar();
  return std::strncmp(bytes, key.bytes, key.length) == 0 && bytes[key.length] == '\0';
}

}  // namespace mapping
}  // namespace velmora

#endif  // VELMORA_MAPPING_INTERNAL_RECORD_KEY_H_
