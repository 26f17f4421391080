// SPDX-License-Identifier: Apache-2.0
// RecordTables: the versioning table's two indexes over one set of records, one by SourceID and
// one by TargetID, with their hash and compare functions. It places a record so that it is the
// only one with its SourceID and the only one with its TargetID, takes records out of both
// indexes so that no index ever keeps a record that was freed, and frees each record once.
//
// Once the look-ups by SourceID have come to a quarter of the records, the tables build an index
// of their own over the same records as the source index (KeyIndex) and answer them from it, so
// that loads and stores nobody looks up pay nothing for it; from then on it follows every change
// of the source index. An index that cannot get its memory is given up, and the source index
// answers until it can be built again: the answers are the same either way.
#ifndef VELMORA_VERSIONING_RECORDS_RECORD_TABLES_H_
#define VELMORA_VERSIONING_RECORDS_RECORD_TABLES_H_

#include <memory>
#include <string_view>

#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/simple_hash_table.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/records/ifc_mapping_data.h"
#include "velmora/versioning/records/key_index.h"
#include "velmora/versioning/records/placing_rule.h"
#include "velmora/versioning/records/record_arena.h"

namespace velmora {
namespace versioning {

// Writes "\n Insert Failed for following input token" on standard output.
void ReportInsertFailed();

class RecordTables {
 public:
  // Two empty indexes (initial dimension 0).
  RecordTables();
  // Frees every record held by either index, each once.
  ~RecordTables();
  RecordTables(const RecordTables&) = delete;
  RecordTables& operator=(const RecordTables&) = delete;

  // The functions the indexes are built with, over untyped records. Hash: the key's hash
  // (KeyHash of its text, kept in the record), 0xFFFFFFFF for a null record or a record
  // without that key. Compare: 1 for equal keys, 0 for different keys or a record without the
  // key, -1 for a null record.
  static unsigned int HashBySource(void* record);
  static unsigned int HashByTarget(void* record);
  static int CompareBySource(void* stored, void* probe);
  static int CompareByTarget(void* stored, void* probe);

  // The index by SourceID, whose order is the table's enumeration order, and the index by
  // TargetID.
  ORVSysSimpleHashTable& Source() { return *source_; }
  ORVSysSimpleHashTable& Target() { return *target_; }

  // The number of records of the source index, and the one at position (0 to Size() - 1) in
  // insertion order.
  int Size() const { return source_->Size(); }
  const IFCMappingData* At(int position) const { return static_cast<const IFCMappingData*>(source_->Get(position)); }

  // Makes room in both indexes for count records in all, a hint: when count is well above the
  // records held, both indexes are rebuilt with that dimension and the same records in the same
  // order, so that they need not grow step by step; when memory runs out they stay as they were.
  // Source() and Target() then answer the new indexes.
  void Reserve(int count);

  // Asks for the memory a placing of record will read in the look-up index; changes nothing.
  void PrefetchLookup(const IFCMappingData* record) const {
    if (lookupBuilt_) lookup_.Prefetch(record);
  }

  // Where the records read from the table file are made; it lives as long as the tables.
  RecordArena& Arena() { return arena_; }

  // Notes that an exchange's log refers to record, a record these tables hold: when it leaves
  // them, it is kept (retired) rather than freed, until the log ends with EndLogging. The tables
  // outlive every log of their records.
  static void MarkLogged(IFCMappingData* record) { record->held_ |= IFCMappingData::kLogged; }
  // The log that referred to record ends: a retired record is freed, one the tables hold is
  // theirs again alone.
  static void EndLogging(IFCMappingData* record);
  // Frees record, which neither index holds (null is ignored), or, when a log refers to it,
  // retires it.
  static void Release(IFCMappingData* record);

  // The record with this SourceID or TargetID, or null.
  IFCMappingData* FindBySource(std::string_view sourceId) const {
    return lookupBuilt_ ? lookup_.Find(sourceId, KeyHash(sourceId)) : FindBySourceWithoutLookup(sourceId);
  }
  IFCMappingData* FindByTarget(std::string_view targetId) const;

  // Inserts record into the source index, then into the target index; a record already stored
  // with the same key is discarded first. The record is always taken over: it ends in at least
  // one index or is freed. S_OK when at least one index took it; E_FAIL when, in the store form,
  // an insertion failed (the message is written; a record that made it into the source index
  // stays there). Also when an index cannot grow and the exception goes on, the record is in an
  // index or freed.
  HRESULT Place(IFCMappingData* record, PlacingForm form);
  // Inserts record into the source index, then into the target index, where a record already
  // stored with the same key stays and the new one goes without. The record is taken over (freed
  // when no index took it). False when an insertion failed (the message is written; after a
  // failure in the source index the target index is not tried).
  bool InsertKeeping(IFCMappingData* record);

  // Takes record out of each index that holds this very record. Null is ignored; the record is
  // not freed.
  void Unlink(IFCMappingData* record);
  // Unlinks record and releases it (Release).
  void Discard(IFCMappingData* record);

 private:
  // Place, but an exception leaves record to the caller.
  HRESULT PlaceHeld(IFCMappingData* record, PlacingForm form);
  // Inserts record into one index: 1 inserted, 0 a record with its key is stored, -1 failed.
  int Insert(ORVSysSimpleHashTable& index, IFCMappingData* record, std::uint8_t held);
  // Takes the record stored with probe's key out of one index and returns it, or null.
  IFCMappingData* Remove(ORVSysSimpleHashTable& index, IFCMappingData* probe, std::uint8_t held);
  // FindBySource before the look-up index is built: the source index answers, and the look-up
  // that brings the look-ups so far to a quarter of the records builds it.
  IFCMappingData* FindBySourceWithoutLookup(std::string_view sourceId) const;
  // Puts every record of the source index into the look-up index; false, the index given up,
  // when its memory cannot be had.
  bool BuildLookup() const;
  // Room in the look-up index for count records in all; without memory it is given up.
  void MakeLookupRoom(std::size_t count);
  // Gives the look-up index up; the source index answers until it is built again.
  void DropLookup() const;
  // The indexes as the placing rule sees them: three searches of an index when a record with
  // the key is stored, one when none is.
  struct Placer;

  // Before the indexes: the records in it outlive them.
  RecordArena arena_;
  std::unique_ptr<ORVSysSimpleHashTable> source_;
  std::unique_ptr<ORVSysSimpleHashTable> target_;
  // Once built (lookupBuilt_), the records of source_, for FindBySource; before, the number of
  // look-ups the source index answered. Changed by const look-ups: the tables are used by one
  // thread at a time.
  mutable KeyIndex<&IFCMappingData::SourceID, &IFCMappingData::SourceText> lookup_;
  mutable bool lookupBuilt_ = false;
  mutable std::size_t lookupsWithout_ = 0;
};

// Places records into the tables in the order they are given, in batches. Used by the file
// reader, whose records come one after the other. Once the indexes outgrow the caches, each of
// a record's insertions waits on memory for its place in the index; before a batch is placed,
// every record of it is first looked up in both indexes, one look-up right after the other, so
// that the processor fetches their places at once and the insertions find them at hand.
// Without tables (null) every record given is freed.
class PlacingQueue {
 public:
  PlacingQueue(RecordTables* tables, PlacingForm form) : tables_(tables), form_(form) {}
  // Records still waiting are placed; when an allocation fails meanwhile, the rest are freed.
  ~PlacingQueue() {
    try {
      PlaceAll();
    } catch (...) {
      for (; first_ < count_; ++first_) IFCMappingData::Free(waiting_[first_]);
    }
  }
  PlacingQueue(const PlacingQueue&) = delete;
  PlacingQueue& operator=(const PlacingQueue&) = delete;

  // Takes record over; places the waiting batch when it is full. When that placing throws,
  // record is freed too.
  void Add(IFCMappingData* record) {
    if (tables_ == nullptr) return IFCMappingData::Free(record);
    if (count_ == kBatch) {
      try {
        PlaceAll();
      } catch (...) {
        IFCMappingData::Free(record);
        throw;
      }
    }
    waiting_[count_++] = record;
  }

  // Places every record still waiting.
  void PlaceAll() {
    if (first_ == 0 && count_ > 1 && tables_->Size() >= kCachedRecords) Touch();
    while (first_ < count_) {
      // Out of the batch before it is placed, so that a placing that throws leaves it to Place.
      IFCMappingData* next = waiting_[first_++];
      tables_->Place(next, form_);
    }
    first_ = 0;
    count_ = 0;
  }

 private:
  // Enough look-ups in a row to overlap their memory accesses, few enough to keep what they
  // fetched cached until the insertions.
  static constexpr int kBatch = 16;
  // Below this many records the indexes stay cached and the look-ups would only add work.
  static constexpr int kCachedRecords = 1 << 15;

  void Touch() const {
    for (int i = 0; i < count_; ++i) tables_->PrefetchLookup(waiting_[i]);
    for (int i = 0; i < count_; ++i) static_cast<void>(tables_->Source().Locate(waiting_[i]));
    for (int i = 0; i < count_; ++i) static_cast<void>(tables_->Target().Locate(waiting_[i]));
  }

  RecordTables* tables_;
  PlacingForm form_;
  IFCMappingData* waiting_[kBatch] = {};
  int first_ = 0;  // the next record to place
  int count_ = 0;  // records in the batch, placed or not
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_RECORD_TABLES_H_
