// SPDX-License-Identifier: Apache-2.0
// The versioning table's two indexes: their functions, placing records into them, taking
// records out and freeing them.
#include "velmora/versioning/records/record_tables.h"

#include <cstdio>
#include <memory>
#include <new>

namespace velmora {
namespace versioning {

namespace {

// The hash and the comparison by the key that key picks out of a record, written once for both
// indexes.
template <const RecordKey& (IFCMappingData::*key)() const>
unsigned int HashBy(void* element) {
  const auto* record = static_cast<const IFCMappingData*>(element);
  if (record == nullptr || !(record->*key)().IsKey()) return 0xFFFFFFFFu;
  return (record->*key)().hash;
}

template <const RecordKey& (IFCMappingData::*key)() const>
int CompareBy(void* stored, void* probe) {
  const auto* first = static_cast<const IFCMappingData*>(stored);
  const auto* second = static_cast<const IFCMappingData*>(probe);
  if (first == nullptr || second == nullptr) return -1;
#if defined(__GNUC__)
  // The stored record is usually not in the cache, and its texts run past the cache line of its
  // keys: ask for the next line too, so that both arrive together.
  __builtin_prefetch(reinterpret_cast<const char*>(first) + 64);
#endif
  return (first->*key)() == (second->*key)() ? 1 : 0;
}

// Inserts every element of from into to, in from's order; false when to refused one.
bool CopyInOrder(const ORVSysSimpleHashTable& from, ORVSysSimpleHashTable& to) {
  const int size = from.Size();
  for (int i = 0; i < size; ++i) {
    if (to.Insert(from.Get(i)) != 1) return false;
  }
  return true;
}

}  // namespace

void ReportInsertFailed() { std::printf("\n Insert Failed for following input token"); }

unsigned int RecordTables::HashBySource(void* record) { return HashBy<&IFCMappingData::SourceID>(record); }
unsigned int RecordTables::HashByTarget(void* record) { return HashBy<&IFCMappingData::TargetID>(record); }
int RecordTables::CompareBySource(void* stored, void* probe) {
  return CompareBy<&IFCMappingData::SourceID>(stored, probe);
}
int RecordTables::CompareByTarget(void* stored, void* probe) {
  return CompareBy<&IFCMappingData::TargetID>(stored, probe);
}

RecordTables::RecordTables()
    : source_(new ORVSysSimpleHashTable(0, HashBySource, CompareBySource)),
      target_(new ORVSysSimpleHashTable(0, HashByTarget, CompareByTarget)) {}

RecordTables::~RecordTables() {
  // A record may sit in one index only (an insertion into the other failed or found its key
  // taken): free those of the target index that the source index does not hold, then all of
  // the source index's.
  const int targets = target_->Size();
  for (int i = 0; i < targets; ++i) {
    auto* record = static_cast<IFCMappingData*>(target_->Get(i));
    if ((record->held_ & IFCMappingData::kInSource) == 0) IFCMappingData::Free(record);
  }
  const int sources = source_->Size();
  for (int i = 0; i < sources; ++i) IFCMappingData::Free(static_cast<IFCMappingData*>(source_->Get(i)));
}

void RecordTables::Release(IFCMappingData* record) {
  if (record == nullptr) return;
  if ((record->held_ & IFCMappingData::kLogged) == 0) return IFCMappingData::Free(record);
  record->held_ |= IFCMappingData::kRetired;
}

void RecordTables::EndLogging(IFCMappingData* record) {
  if ((record->held_ & IFCMappingData::kRetired) != 0) return IFCMappingData::Free(record);
  record->held_ = static_cast<std::uint8_t>(record->held_ & IFCMappingData::kInEither);
}

void RecordTables::Reserve(int count) {
  // Worth it only when the tables would otherwise grow several times over.
  if (count <= 2 * source_->Size()) return;
  try {
    auto source = std::make_unique<ORVSysSimpleHashTable>(count, HashBySource, CompareBySource);
    auto target = std::make_unique<ORVSysSimpleHashTable>(count, HashByTarget, CompareByTarget);
    // Every record goes over in its order; each is unique in its index, so each insertion takes.
    if (!CopyInOrder(*source_, *source) || !CopyInOrder(*target_, *target)) return;
    source_.swap(source);
    target_.swap(target);
  } catch (const std::bad_alloc&) {
    // A hint: the tables stay as they were and grow with their records.
  }
  if (lookupBuilt_) MakeLookupRoom(static_cast<std::size_t>(count));
}

IFCMappingData* RecordTables::FindBySourceWithoutLookup(std::string_view sourceId) const {
  if (++lookupsWithout_ > static_cast<std::size_t>(source_->Size()) / 4 && BuildLookup()) {
    return lookup_.Find(sourceId, KeyHash(sourceId));
  }
  IFCMappingData probe = IFCMappingData::ProbeBySource(sourceId);
  return static_cast<IFCMappingData*>(source_->Locate(&probe));
}

bool RecordTables::BuildLookup() const {
  const int size = source_->Size();
  try {
    lookup_.MakeRoomFor(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    DropLookup();
    return false;
  }
  // The records come in the order they were made, mostly one after the other in memory; their
  // slots are spread over the index: each slot is asked for a few records ahead of its record.
  constexpr int kAhead = 8;
  const auto record = [this](int position) { return static_cast<IFCMappingData*>(source_->Get(position)); };
  for (int i = 0; i < size && i < kAhead; ++i) lookup_.Prefetch(record(i));
  for (int i = 0; i < size; ++i) {
    if (i + kAhead < size) lookup_.Prefetch(record(i + kAhead));
    lookup_.Add(record(i));
  }
  lookupBuilt_ = true;
  return true;
}

void RecordTables::MakeLookupRoom(std::size_t count) {
  try {
    lookup_.MakeRoomFor(count);
  } catch (const std::bad_alloc&) {
    DropLookup();
  }
}

void RecordTables::DropLookup() const {
  lookup_.Clear();
  lookupBuilt_ = false;
  lookupsWithout_ = 0;
}

IFCMappingData* RecordTables::FindByTarget(std::string_view targetId) const {
  IFCMappingData probe = IFCMappingData::ProbeByTarget(targetId);
  return static_cast<IFCMappingData*>(target_->Locate(&probe));
}

int RecordTables::Insert(ORVSysSimpleHashTable& index, IFCMappingData* record, std::uint8_t held) {
  // The look-up index's room first: once the source index took the record, adding it there
  // cannot fail.
  const bool bySource = held == IFCMappingData::kInSource;
  if (bySource && lookupBuilt_) MakeLookupRoom(lookup_.Size() + 1);
  const int result = index.Insert(record);
  if (result == 1) {
    record->held_ |= held;
    if (bySource && lookupBuilt_) lookup_.Add(record);
  }
  return result;
}

IFCMappingData* RecordTables::Remove(ORVSysSimpleHashTable& index, IFCMappingData* probe, std::uint8_t held) {
  auto* stored = static_cast<IFCMappingData*>(index.Remove(probe));
  if (stored == nullptr) return nullptr;
  stored->held_ = static_cast<std::uint8_t>(stored->held_ & ~held);
  if (held == IFCMappingData::kInSource && lookupBuilt_) lookup_.Remove(stored);
  return stored;
}

struct RecordTables::Placer {
  RecordTables& tables;
  PlacingForm form;

  ORVSysSimpleHashTable& Index(IndexSide side) {
    return side == IndexSide::kSource ? *tables.source_ : *tables.target_;
  }
  static std::uint8_t Held(IndexSide side) {
    return side == IndexSide::kSource ? IFCMappingData::kInSource : IFCMappingData::kInTarget;
  }
  int Insert(IndexSide side, IFCMappingData* record) { return tables.Insert(Index(side), record, Held(side)); }
  IFCMappingData* Remove(IndexSide side, IFCMappingData* record) {
    return tables.Remove(Index(side), record, Held(side));
  }
  void LetGo(IndexSide, IFCMappingData* held) { tables.Discard(held); }
  void Failed(IndexSide side, IFCMappingData* record) {
    if (side == IndexSide::kSource && form == PlacingForm::kReader) {
      std::printf("\n Insert Failed for following input token %s", record->SourceID().text);
    } else {
      ReportInsertFailed();
    }
  }
};

HRESULT RecordTables::Place(IFCMappingData* record, PlacingForm form) {
  try {
    return PlaceHeld(record, form);
  } catch (...) {
    if ((record->held_ & IFCMappingData::kInEither) == 0) Release(record);
    throw;
  }
}

HRESULT RecordTables::PlaceHeld(IFCMappingData* record, PlacingForm form) {
  Placer placer{*this, form};
  const bool placed = PlaceRecord(placer, record, form);
  if ((record->held_ & IFCMappingData::kInEither) == 0) {
    Release(record);
    return E_FAIL;
  }
  return placed || form == PlacingForm::kReader ? S_OK : E_FAIL;
}

bool RecordTables::InsertKeeping(IFCMappingData* record) {
  int inserted = Insert(*source_, record, IFCMappingData::kInSource);
  if (inserted != -1) inserted = Insert(*target_, record, IFCMappingData::kInTarget);
  if (inserted == -1) ReportInsertFailed();
  if ((record->held_ & IFCMappingData::kInEither) == 0) Release(record);
  return inserted != -1;
}

void RecordTables::Unlink(IFCMappingData* record) {
  if (record == nullptr) return;
  // The index holds this very record, so the element equal to it is the record itself.
  if ((record->held_ & IFCMappingData::kInSource) != 0) Remove(*source_, record, IFCMappingData::kInSource);
  if ((record->held_ & IFCMappingData::kInTarget) != 0) Remove(*target_, record, IFCMappingData::kInTarget);
  record->held_ = static_cast<std::uint8_t>(record->held_ & ~IFCMappingData::kInEither);
}

void RecordTables::Discard(IFCMappingData* record) {
  Unlink(record);
  Release(record);
}

}  // namespace versioning
}  // namespace velmora
