// SPDX-License-Identifier: Apache-2.0
// The versioning table's record: its one allocation, holding the record and its three texts.
#include "velmora/versioning/records/ifc_mapping_data.h"

#include "velmora/versioning/records/record_arena.h"
#include "velmora/versioning/records/table_line.h"

#include <cstring>
#include <limits>
#include <new>

namespace velmora {
namespace versioning {

namespace {

// The key of text, which is a caller's string or a record's own copy.
RecordKey KeyOf(const char* text, std::size_t length) {
  // The key points at text without copying it, so text must outlive the key.
  return RecordKey{text, static_cast<std::uint32_t>(length), KeyHash(std::string_view(text, length))};
}

// Copies text and its NUL to out; returns where the copy starts.
const char* CopyText(char*& out, std::string_view text) {
  char* start = out;
  // An empty view may have no data at all.
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  // Leaves out just past the NUL, where the next call puts its text.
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
  // Lengths are kept in 32 bits; a longer text would be cut short by the casts below.
  constexpr std::size_t kLongest = std::numeric_limits<std::uint32_t>::max();
  if (sourceId.size() > kLongest || modificationDate.size() > kLongest || targetId.size() > kLongest) {
    throw std::bad_alloc();
  }
  // The 3 is one NUL per text: "A1", "2024" and "T9" take 2 + 4 + 2 + 3 = 11 bytes after the
  // record.
  const std::size_t textBytes = sourceId.size() + modificationDate.size() + targetId.size() + 3;
  void* block = arena != nullptr ? arena->Allocate(sizeof(IFCMappingData) + textBytes) : nullptr;
  const bool inArena = block != nullptr;
  // Reached without an arena, or when the arena gave no room.
  if (!inArena) block = ::operator new(sizeof(IFCMappingData) + textBytes);
  // SourceID's copy must come first, right after the record, because SourceText finds it by
  // position alone.
  char* out = static_cast<char*>(block) + sizeof(IFCMappingData);
  const char* source = velmora::versioning::CopyText(out, sourceId);
  const char* date = velmora::versioning::CopyText(out, modificationDate);
  const char* target = velmora::versioning::CopyText(out, targetId);
  // The keys are built on the copies, not on the caller's views, so the record stays valid once
  // those are gone. Constructing the record leaves the texts behind it untouched.
  auto* record = new (block) IFCMappingData(KeyOf(source, sourceId.size()), KeyOf(target, targetId.size()));
  record->date_ = date;
  record->dateLength_ = static_cast<std::uint32_t>(modificationDate.size());
  record->inArena_ = inArena;
  record->representation_ = velmora::versioning::IsRepresentationId(sourceId);
  record->readsBack_ = velmora::versioning::LineReadsBack(sourceId, modificationDate, targetId);
  return record;
}

void IFCMappingData::Free(IFCMappingData* record) {
  if (record == nullptr) return;
  // Read before the destructor runs, as the field may not be read afterwards.
  const bool inArena = record->inArena_;
  record->~IFCMappingData();
  // Pairs with the plain operator new in Create; a delete expression would run the destructor
  // again.
  if (!inArena) ::operator delete(record);
}

IFCMappingData IFCMappingData::ProbeBySource(std::string_view sourceId) {
  // The null target key compares equal to nothing. Returning the temporary directly needs no copy,
  // which the class deletes.
  return IFCMappingData(KeyOf(sourceId.data(), sourceId.size()), RecordKey{nullptr, 0, 0});
}

IFCMappingData IFCMappingData::ProbeByTarget(std::string_view targetId) {
  return IFCMappingData(RecordKey{nullptr, 0, 0}, KeyOf(targetId.data(), targetId.size()));
}
