// SPDX-License-Identifier: Apache-2.0
// Kept records and their two indexes; a replaced record is freed at once.
#include "tools/velmora/record_placement.h"

#include <cstring>
#include <limits>
#include <new>

#include "velmora/versioning/records/ifc_mapping_data.h"
#include "velmora/versioning/records/placing_rule.h"

namespace velmora_tool {

namespace {

std::uint32_t LengthOf(std::string_view text) {
  // Lines are at most the reader's limit long, far below this.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  return static_cast<std::uint32_t>(text.size());
}

}  // namespace

PlacedRecords::~PlacedRecords() {
  // order_ owns the records; the indexes hold only pointers to them. Made by placement new, each
  // is destroyed by hand before its memory goes back.
  for (PlacedRecord* record : order_) {
    if (record != nullptr) {
      record->~PlacedRecord();
      ::operator delete(record);
    }
  }
}

void PlacedRecords::Reserve(std::size_t count) {
  order_.reserve(count);
  bySource_.Reserve(count);
  byTarget_.Reserve(count);
}

const PlacedRecord* PlacedRecords::WithSource(std::string_view sourceId) const { return bySource_.Find(sourceId); }

const PlacedRecord* PlacedRecords::WithTarget(std::string_view targetId) const { return byTarget_.Find(targetId); }

void PlacedRecords::Drop(PlacedRecord* record) {
  // Erase reads the id out of the record, so both indexes let go of it before it is destroyed. An
  // index that does not hold the record is left as it was, which Place relies on after a failed
  // insertion.
  bySource_.Erase(record);
  byTarget_.Erase(record);
  order_[record->slot_] = nullptr;
  ++dropped_;
  if (record->representation_) --representations_;
  record->~PlacedRecord();
  ::operator delete(record);
}

// Many replaced records (a file that repeats its ids) would leave the order mostly empty.
void PlacedRecords::CompactOrder() {
  std::size_t kept = 0;
  for (PlacedRecord* record : order_) {
    if (record == nullptr) continue;
    // Drop clears the entry at slot_, so slot_ must follow the move. Writing never overtakes
    // reading: A, null, B becomes A, B with slots 0 and 1.
    record->slot_ = static_cast<std::uint32_t>(kept);
    order_[kept++] = record;
  }
  order_.resize(kept);
  dropped_ = 0;
}

struct PlacedRecords::Placer {
  using Side = velmora::versioning::IndexSide;

  PlacedRecords& records;
  const PlacedRecord* placing;
  Replaced& replaced;
  std::size_t sourceHash;
  std::size_t targetHash;

  RecordIndex<PlacedRecord>& Index(Side side) { return side == Side::kSource ? records.bySource_ : records.byTarget_; }
  std::size_t Hash(Side side) const { return side == Side::kSource ? sourceHash : targetHash; }
  static std::string_view Key(Side side, const PlacedRecord* record) {
    return side == Side::kSource ? record->sourceId() : record->targetId();
  }

  int Insert(Side side, PlacedRecord* record) {
    if (Index(side).Find(Key(side, record), Hash(side)) != nullptr) return 0;
    Index(side).Insert(record, Hash(side));
    return 1;
  }
  PlacedRecord* Remove(Side side, PlacedRecord* record) {
    PlacedRecord* held = Index(side).Find(Key(side, record), Hash(side));
    if (held != nullptr) Index(side).Erase(held);
    return held;
  }
  // The line of each record replaced: one that shares both ids replaces by both.
  void LetGo(Side side, PlacedRecord* held) {
    if (side == Side::kSource) replaced.sameSource = held->line();
    if (side == Side::kTarget || held->targetId() == placing->targetId()) replaced.sameTarget = held->line();
    records.Drop(held);
  }
  // The indexes throw when they cannot grow; they never refuse a record.
  void Failed(Side, PlacedRecord*) {}
};

PlacedRecords::Replaced PlacedRecords::Place(int line, std::string_view sourceId, std::string_view date,
                                             std::string_view targetId) {
  const std::size_t textLength = std::size_t{LengthOf(sourceId)} + LengthOf(date) + LengthOf(targetId);
  // What can fail comes before any record is replaced.
  if (order_.size() == order_.capacity() && dropped_ > order_.size() / 2) CompactOrder();
  if (order_.size() == order_.capacity()) order_.reserve(order_.size() * 2 + 16);
  if (order_.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  void* memory = ::operator new(sizeof(PlacedRecord) + textLength);
  auto* record = new (memory) PlacedRecord();
  record->line_ = static_cast<std::uint32_t>(line);
  record->sourceLength_ = static_cast<std::uint32_t>(sourceId.size());
  record->dateLength_ = static_cast<std::uint32_t>(date.size());
  record->targetLength_ = static_cast<std::uint32_t>(targetId.size());
  record->representation_ = velmora::versioning::IsRepresentationId(sourceId);
  if (record->representation_) ++representations_;
  char* text = reinterpret_cast<char*>(record + 1);
  std::memcpy(text, sourceId.data(), sourceId.size());
  std::memcpy(text + sourceId.size(), date.data(), date.size());
  std::memcpy(text + sourceId.size() + date.size(), targetId.data(), targetId.size());

  Replaced replaced;
  record->slot_ = static_cast<std::uint32_t>(order_.size());
  order_.push_back(record);
  Placer placer{*this, record, replaced, RecordIndex<PlacedRecord>::HashOf(sourceId),
                RecordIndex<PlacedRecord>::HashOf(targetId)};
  // An insertion that cannot allocate leaves the new record out of both indexes.
  try {
    velmora::versioning::PlaceRecord(placer, record, velmora::versioning::PlacingForm::kReader);
  } catch (...) {
    Drop(record);
    throw;
  }
  return replaced;
}

}  // namespace velmora_tool
