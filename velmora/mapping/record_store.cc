// SPDX-License-Identifier: Apache-2.0
// Tables, key texts, record look-up and record addition of the applicative data mapping. A
// table's records come from its pool and are found through its identifier index; an
// identifier's key text is written on the stack in a few word operations, once per new record.
#include "velmora/mapping/internal/record_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace velmora {
namespace mapping {

namespace {

const MappingTable& Mapping(const ORVHashTabLocateElembyOstraID& table) {
  return static_cast<const MappingTable&>(table);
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

// The key text of an identifier, NUL-terminated in place: the bytes KeyText makes, written in
// two words.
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
  }
  const char* Text() const { return text_; }
  std::size_t Length() const { return length_; }

 private:
  char text_[16];  // at most "-2147483648", then NUL bytes
  std::size_t length_;
};

}  // namespace

MappingTable::MappingTable()
    : ORVHashTabLocateElembyOstraID(LocateElembyOstraID_GetHashKey_InputID, LocateElembyOstraID_Compare_InputID,
                                    kMappingTableDimension) {}

LocateElembyOstraID* MappingTable::Add(int id) {
  LocateElembyOstraID* record = pool_.New();
  try {
    record->InputID = KeyDigits(id).Text();
    index_.Add(id, pool_.LastPlace());
  } catch (...) {
    pool_.DiscardLast(record);
    throw;
  }
  return record;
}

ORVHashTabLocateElembyOstraID* NewMappingTable() { return new MappingTable; }

void DeleteMappingTable(ORVHashTabLocateElembyOstraID* table) { delete table; }

ORVUnicodeString KeyText(int id) {
  ORVUnicodeString text;
  text.BuildFromNum(id, "%d");
  return text;
}

bool IdOfKeyText(const char* text, int& id) {
  const bool negative = *text == '-';
  const char* digit = negative ? text + 1 : text;
  // One digit at least, and no zero in front of another digit or after a minus sign.
  if (*digit < '0' || *digit > '9' || (*digit == '0' && (digit[1] != '\0' || negative))) return false;
  const std::uint64_t limit = negative ? std::uint64_t{2147483648u} : std::uint64_t{2147483647u};
  std::uint64_t magnitude = 0;
  for (; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*digit - '0');
    if (magnitude > limit) return false;
  }
  id = negative ? static_cast<int>(0 - magnitude) : static_cast<int>(magnitude);
  return true;
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, const ORVUnicodeString& keyText) {
  int id = 0;
  if (table == nullptr || !IdOfKeyText(keyText.ConvertToChar(), id)) return nullptr;
  return Mapping(*table).Find(id);
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, bool& added) {
  added = false;
  if (table == nullptr) table = NewMappingTable();
  MappingTable& mapping = static_cast<MappingTable&>(*table);
  if (LocateElembyOstraID* found = mapping.Find(id)) return found;
  LocateElembyOstraID* record = mapping.Add(id);
  added = true;
  return record;
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result) {
  bool added = false;
  LocateElembyOstraID* record = FindOrAddRecord(table, id, added);
  result = S_OK;
  return record;
}

std::size_t RecordCount(const ORVHashTabLocateElembyOstraID* table) {
  return table == nullptr ? 0 : Mapping(*table).Pool().Size();
}

void ForEachRecord(const ORVHashTabLocateElembyOstraID* table, void (*visit)(const LocateElembyOstraID&, void*),
                   void* context) {
  if (table == nullptr) return;
  Mapping(*table).Pool().ForEach([&](const LocateElembyOstraID& record) { visit(record, context); });
}

}  // namespace mapping
}  // namespace velmora
