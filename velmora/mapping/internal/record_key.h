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

#include "velmora/hashing/text_hash.h"
#include "velmora/mapping/located_element.h"
#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace mapping {

// The hash under which the mapping's tables keep a record whose InputID narrows to these bytes.
inline unsigned int KeyHash(const char* bytes, std::size_t length) { return hashing::TextHash(bytes, length); }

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
