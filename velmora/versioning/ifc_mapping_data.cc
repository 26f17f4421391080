// SPDX-License-Identifier: Apache-2.0
// The versioning table's record: its one allocation, holding the record and its three texts.
#include "velmora/versioning/internal/ifc_mapping_data.h"

#include "velmora/versioning/internal/record_arena.h"

#include <cstring>
#include <limits>
#include <new>

namespace velmora {
namespace versioning {

namespace {

constexpr std::uint64_t kFold = 0xFF51AFD7ED558CCDull;

std::uint64_t Load8(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kFold;
  return hash ^ (hash >> 32);
}

// The last bytes of a text, fewer than eight: overlapping loads of what is there, never a load
// past the text.
std::uint64_t ShortTail(const char* bytes, std::size_t length) {
  if (length >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + length - 4, 4);
    return static_cast<std::uint64_t>(first) << 32 | last;
  }
  const auto byte = [bytes](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(bytes[i])}; };
  return byte(0) << 16 | byte(length / 2) << 8 | byte(length - 1);
}

}  // namespace

std::uint32_t KeyHash(std::string_view text) {
  // Eight bytes a step, in two lanes that do not wait on each other, each step a multiply and a
  // fold; the bytes past the last whole word come in one load that overlaps the word before,
  // then a final mix: identifiers are tens of bytes long and a byte-at-a-time hash would cost
  // more than the look-up's memory access.
  const char* bytes = text.data();
  const std::size_t length = text.size();
  std::uint64_t first = 0x9E3779B97F4A7C15ull ^ length;
  std::uint64_t second = 0xC2B2AE3D27D4EB4Full;
  std::size_t at = 0;
  for (; at + 16 <= length; at += 16) {
    first = Mix(first, Load8(bytes + at));
    second = Mix(second, Load8(bytes + at + 8));
  }
  if (at + 8 <= length) {
    first = Mix(first, Load8(bytes + at));
    at += 8;
  }
  if (at < length) second = Mix(second, length >= 8 ? Load8(bytes + length - 8) : ShortTail(bytes, length));
  std::uint64_t hash = first ^ (second * 0x9E3779B97F4A7C15ull);
  hash ^= hash >> 29;
  hash *= 0xC4CEB9FE1A85EC53ull;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash);
}

namespace {

// The key of text, which is a caller's string or a record's own copy.
RecordKey KeyOf(const char* text, std::size_t length) {
  return RecordKey{text, static_cast<std::uint32_t>(length), KeyHash(std::string_view(text, length))};
}

// Copies text and its NUL to out; returns where the copy starts.
const char* CopyText(char*& out, std::string_view text) {
  char* start = out;
  // An empty view may have no data at all.
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  out += text.size() + 1;
  return start;
}

}  // namespace

}  // namespace versioning
}  // namespace velmora

using velmora::versioning::KeyOf;
using velmora::versioning::RecordKey;

static_assert(alignof(IFCMappingData) <= velmora::versioning::RecordArena::kAlignment,
              "the arena's pieces must be aligned for a record");

IFCMappingData* IFCMappingData::Create(std::string_view sourceId, std::string_view modificationDate,
                                       std::string_view targetId, velmora::versioning::RecordArena* arena) {
  constexpr std::size_t kLongest = std::numeric_limits<std::uint32_t>::max();
  if (sourceId.size() > kLongest || modificationDate.size() > kLongest || targetId.size() > kLongest) {
    throw std::bad_alloc();
  }
  const std::size_t textBytes = sourceId.size() + modificationDate.size() + targetId.size() + 3;
  void* block = arena != nullptr ? arena->Allocate(sizeof(IFCMappingData) + textBytes) : nullptr;
  const bool inArena = block != nullptr;
  if (!inArena) block = ::operator new(sizeof(IFCMappingData) + textBytes);
  char* out = static_cast<char*>(block) + sizeof(IFCMappingData);
  const char* source = velmora::versioning::CopyText(out, sourceId);
  const char* date = velmora::versioning::CopyText(out, modificationDate);
  const char* target = velmora::versioning::CopyText(out, targetId);
  auto* record = new (block) IFCMappingData(KeyOf(source, sourceId.size()), KeyOf(target, targetId.size()));
  record->date_ = date;
  record->dateLength_ = static_cast<std::uint32_t>(modificationDate.size());
  record->inArena_ = inArena;
  return record;
}

void IFCMappingData::Free(IFCMappingData* record) {
  if (record == nullptr) return;
  const bool inArena = record->inArena_;
  record->~IFCMappingData();
  if (!inArena) ::operator delete(record);
}

IFCMappingData IFCMappingData::ProbeBySource(std::string_view sourceId) {
  return IFCMappingData(KeyOf(sourceId.data(), sourceId.size()), RecordKey{nullptr, 0, 0});
}

IFCMappingData IFCMappingData::ProbeByTarget(std::string_view targetId) {
  return IFCMappingData(RecordKey{nullptr, 0, 0}, KeyOf(targetId.data(), targetId.size()));
}
