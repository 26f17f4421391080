// SPDX-License-Identifier: Apache-2.0
// Tables, key texts, record look-up and record addition of the applicative data mapping. The
// mapping's tables hash and compare records by InputID alone, so a key text can stand for the
// record it names: the platform table's own Locate is handed the key (record_key.h), and a new
// record is built only once the search has found none. An identifier's key text is written on
// the stack and hashed there: a search by identifier builds no string.
#include "velmora/mapping/internal/record_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "velmora/mapping/internal/record_key.h"
#include "velmora/mapping/internal/record_pool.h"

namespace velmora {
namespace mapping {

// Reaches the platform table inside a typed table for the searches by key text.
class RecordTableAccess {
 public:
  static const ORVHashTable& Untyped(const ORVHashTabLocateElembyOstraID& table) { return table.table_; }
  static ORVHashTable& Untyped(ORVHashTabLocateElembyOstraID& table) { return table.table_; }
};

namespace {

// A table of the mapping and the pool its records come from: the records live as long as the
// table, and go with it, first to last.
class MappingTable final : public ORVHashTabLocateElembyOstraID {
 public:
  MappingTable()
      : ORVHashTabLocateElembyOstraID(LocateElembyOstraID_GetHashKey_InputID, LocateElembyOstraID_Compare_InputID,
                                      kMappingTableDimension) {}
  RecordPool& Pool() { return _pool; }

 private:
  RecordPool _pool;
};

// The eight decimal digits of value (below 10^8), leading zeros kept, most significant first,
// as the bytes of a little-endian word. Each step splits every lane of the word into two lanes of
// half its width, the quotient in the lower one, by multiply-and-shift divisions that are exact
// over the lane's range (below 10^4 by 100, below 100 by 10) and never carry into a neighbour.
std::uint64_t EightDigits(std::uint32_t value) {
  const std::uint64_t fours = value / 10000u | static_cast<std::uint64_t>(value % 10000u) << 32;
  const std::uint64_t hundreds = (fours * 5243u >> 19) & 0x0000007F0000007Full;
  const std::uint64_t twos = hundreds | (fours - hundreds * 100u) << 16;
  const std::uint64_t tens = (twos * 103u >> 10) & 0x000F000F000F000Full;
  return tens | (twos - tens * 10u) << 8;
}

bool LittleEndian() {
  const std::uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// The key text of an identifier, NUL-terminated in place, and its hash: the bytes KeyText makes
// and their ComputeHashKey. The text is made in two words and stored whole, so that the hash
// reads back what was stored in loads of the same width, with no wait on byte stores.
class KeyDigits {
 public:
  explicit KeyDigits(int id) {
    const bool negative = id < 0;
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(id) : static_cast<std::uint32_t>(id);
    const std::uint32_t top = magnitude / 100000000u;  // the digits before the last eight: 0 to 42
    std::uint64_t digits = EightDigits(magnitude % 100000000u);
    std::size_t digitCount = 8;
    std::uint64_t prefix = negative ? '-' : 0;
    std::size_t prefixLength = negative ? 1 : 0;
    if (top == 0) {
      // Leading zero digits are the low zero bytes; the last digit stays, even a zero.
      while (digitCount > 1 && (digits & 0xFF) == 0) {
        digits >>= 8;
        --digitCount;
      }
    } else {
      if (top >= 10) prefix |= static_cast<std::uint64_t>('0' + top / 10) << (8 * prefixLength++);
      prefix |= static_cast<std::uint64_t>('0' + top % 10) << (8 * prefixLength++);
    }
    digits += 0x3030303030303030ull >> (8 * (8 - digitCount));
    const std::uint64_t words[2] = {prefix | digits << (8 * prefixLength),
                                    prefixLength > 0 ? digits >> (64 - 8 * prefixLength) : 0};
    length_ = prefixLength + digitCount;
    if (LittleEndian()) {
      std::memcpy(text_, words, sizeof words);
    } else {
      for (std::size_t i = 0; i < sizeof words; ++i) text_[i] = static_cast<char>(words[i / 8] >> (8 * (i % 8)));
    }
    hash_ = KeyHash(text_, length_);
  }
  const char* Text() const { return text_; }
  std::size_t Length() const { return length_; }
  unsigned int Hash() const { return hash_; }

 private:
  char text_[16];  // at most "-2147483648", then NUL bytes
  std::size_t length_;
  unsigned int hash_;
};

// The record that key names, or null.
LocateElembyOstraID* Find(const ORVHashTabLocateElembyOstraID& table, const RecordKey& key) {
  return static_cast<LocateElembyOstraID*>(RecordTableAccess::Untyped(table).Locate(AsProbe(key)));
}

// The record that key names, added when missing with its InputID set by name(InputID): one
// search when it is there, a second one (Insert's) when it is added. Null when the table
// refuses the new record, which is then given back to the pool; an allocation that fails throws
// and leaves the table as it was.
template <class Name>
LocateElembyOstraID* FindOrAdd(ORVHashTabLocateElembyOstraID& table, const RecordKey& key, bool& added, Name name) {
  added = false;
  if (LocateElembyOstraID* found = Find(table, key)) return found;
  RecordPool& pool = static_cast<MappingTable&>(table).Pool();
  LocateElembyOstraID* record = pool.New();
  try {
    name(record->InputID);
    if (RecordTableAccess::Untyped(table).Insert(record) != 1) {
      pool.DiscardLast(record);
      return nullptr;
    }
  } catch (...) {
    pool.DiscardLast(record);
    throw;
  }
  added = true;
  return record;
}

RecordKey KeyOfText(const ORVUnicodeString& keyText) {
  const char* bytes = keyText.ConvertToChar();
  const std::size_t length = std::strlen(bytes);
  return RecordKey{bytes, length, KeyHash(bytes, length), &keyText};
}

RecordKey KeyOfDigits(const KeyDigits& digits) {
  return RecordKey{digits.Text(), digits.Length(), digits.Hash(), nullptr};
}

}  // namespace

ORVHashTabLocateElembyOstraID* NewMappingTable() { return new MappingTable; }

void DeleteMappingTable(ORVHashTabLocateElembyOstraID* table) { delete table; }

ORVUnicodeString KeyText(int id) {
  ORVUnicodeString text;
  text.BuildFromNum(id, "%d");
  return text;
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, const ORVUnicodeString& keyText) {
  return table == nullptr ? nullptr : Find(*table, KeyOfText(keyText));
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, int id) {
  if (table == nullptr) return nullptr;
  const KeyDigits digits(id);
  return Find(*table, KeyOfDigits(digits));
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, const ORVUnicodeString& keyText,
                                     bool& added) {
  if (table == nullptr) table = NewMappingTable();
  return FindOrAdd(*table, KeyOfText(keyText), added, [&keyText](ORVUnicodeString& text) { text = keyText; });
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result) {
  if (table == nullptr) table = NewMappingTable();
  const KeyDigits digits(id);
  bool added = false;
  LocateElembyOstraID* record =
      FindOrAdd(*table, KeyOfDigits(digits), added, [&digits](ORVUnicodeString& text) { text = digits.Text(); });
  result = record != nullptr ? S_OK : E_FAIL;
  return record;
}

}  // namespace mapping
}  // namespace velmora
