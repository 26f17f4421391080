// SPDX-License-Identifier: Apache-2.0
// Tables, key texts, record look-up and record addition of the applicative data mapping. The
// mapping's tables hash and compare records by InputID alone, so a key text can stand for the
// record it names: the platform table is searched by the text itself, and a new record is built
// only once the search has found no place taken. An identifier's key text is written on the
// stack and hashed there: a search by identifier builds no string.
#include "velmora/mapping/internal/record_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace velmora {
namespace mapping {

// Reaches the platform table inside a typed table for the searches by key text.
class RecordTableAccess {
 public:
  static const ORVHashTable& Untyped(const ORVHashTabLocateElembyOstraID& table) { return table._table; }
  static ORVHashTable& Untyped(ORVHashTabLocateElembyOstraID& table) { return table._table; }
};

namespace {

const ORVUnicodeString& AsText(const void* key) { return *static_cast<const ORVUnicodeString*>(key); }

// The key functions of the platform table over a record and a key text. The table's own hash of
// a record is its InputID's ComputeHashKey, so the text's is the hash to search with.
int RecordHasKey(const void* stored, const void* key) {
  return static_cast<const LocateElembyOstraID*>(stored)->InputID == AsText(key) ? 1 : 0;
}

void* BuildRecord(const void* key, void*) {
  std::unique_ptr<LocateElembyOstraID> record(new LocateElembyOstraID);
  record->InputID = AsText(key);
  return record.release();
}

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
    hash_ = orv_internal::HashKey(text_, length_);
  }
  const char* Text() const { return text_; }
  std::size_t Length() const { return length_; }
  unsigned int Hash() const { return hash_; }

 private:
  char text_[16];  // at most "-2147483648", then NUL bytes
  std::size_t length_;
  unsigned int hash_;
};

int RecordHasDigits(const void* stored, const void* key) {
  const ORVUnicodeString& text = static_cast<const LocateElembyOstraID*>(stored)->InputID;
  const KeyDigits& digits = *static_cast<const KeyDigits*>(key);
  return static_cast<std::size_t>(text.GetLengthInChar()) == digits.Length() &&
                 std::memcmp(text.ConvertToChar(), digits.Text(), digits.Length()) == 0
             ? 1
             : 0;
}

void* BuildRecordOfDigits(const void* key, void*) {
  std::unique_ptr<LocateElembyOstraID> record(new LocateElembyOstraID);
  record->InputID = static_cast<const KeyDigits*>(key)->Text();
  return record.release();
}

}  // namespace

ORVHashTabLocateElembyOstraID* NewMappingTable() {
  return new ORVHashTabLocateElembyOstraID(LocateElembyOstraID_GetHashKey_InputID, LocateElembyOstraID_Compare_InputID,
                                           kMappingTableDimension);
}

ORVUnicodeString KeyText(int id) {
  ORVUnicodeString text;
  text.BuildFromNum(id, "%d");
  return text;
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, const ORVUnicodeString& keyText) {
  if (table == nullptr) return nullptr;
  return static_cast<LocateElembyOstraID*>(
      RecordTableAccess::Untyped(*table).LocateKey(&keyText, keyText.ComputeHashKey(), RecordHasKey));
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, int id) {
  if (table == nullptr) return nullptr;
  const KeyDigits key(id);
  return static_cast<LocateElembyOstraID*>(
      RecordTableAccess::Untyped(*table).LocateKey(&key, key.Hash(), RecordHasDigits));
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, const ORVUnicodeString& keyText,
                                     bool& added) {
  if (table == nullptr) table = NewMappingTable();
  int inserted = 0;
  void* record = RecordTableAccess::Untyped(*table).LocateOrInsertKey(&keyText, keyText.ComputeHashKey(), RecordHasKey,
                                                                      BuildRecord, nullptr, inserted);
  added = inserted != 0;
  return static_cast<LocateElembyOstraID*>(record);
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result) {
  if (table == nullptr) table = NewMappingTable();
  const KeyDigits key(id);
  int inserted = 0;
  LocateElembyOstraID* record = static_cast<LocateElembyOstraID*>(RecordTableAccess::Untyped(*table).LocateOrInsertKey(
      &key, key.Hash(), RecordHasDigits, BuildRecordOfDigits, nullptr, inserted));
  result = record != nullptr ? S_OK : E_FAIL;
  return record;
}

}  // namespace mapping
}  // namespace velmora
