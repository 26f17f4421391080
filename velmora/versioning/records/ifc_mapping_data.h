// SPDX-License-Identifier: Apache-2.0
// IFCMappingData (private to the module): one record of the versioning table, tying a source
// element's identifier and its modification date to the identifier of the target object made
// from it.
#ifndef VELMORA_VERSIONING_RECORDS_IFC_MAPPING_DATA_H_
#define VELMORA_VERSIONING_RECORDS_IFC_MAPPING_DATA_H_

#include <cstdint>
#include <string_view>

#include "velmora/hashing/text_hash.h"
#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace versioning {

class RecordArena;
class RecordTables;

// The text of a string, its length known.
inline std::string_view ViewOf(const ORVUnicodeString& text) {
  return std::string_view(text.ConvertToChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

// True for the SourceID of a representation record: it contains "REP:".
inline bool IsRepresentationId(std::string_view sourceId) { return sourceId.find("REP:") != std::string_view::npos; }

// The hash the indexes file a key under, the same for a record's key and a caller's text.
inline std::uint32_t KeyHash(std::string_view text) { return hashing::TextHash(text.data(), text.size()); }

// A key of a record: where its text is, how long, and its hash, which the indexes compare before
// the text. A key without text (null) is no key: it equals nothing.
struct RecordKey {
  const char* text;
  std::uint32_t length;
  std::uint32_t hash;

  bool IsKey() const { return text != nullptr; }
  std::string_view View() const { return std::string_view(text, length); }
  bool operator==(const RecordKey& other) const {
    return IsKey() && other.IsKey() && hash == other.hash && View() == other.View();
  }
};

}  // namespace versioning
}  // namespace velmora

// A record and its three texts in one allocation, each text NUL-terminated. Records live on
// the heap and are held by pointer in the versioning table's two indexes, which share one
// record; the table frees each of them once. A record whose SourceID contains "REP:" is a
// representation record, every other one an element record.
class IFCMappingData {
 public:
  // A new record holding copies of the three texts; throws std::bad_alloc. Free it with Free.
  // With an arena, the record is made in it when it fits and lives, whatever Free does, until
  // the arena goes; else on the heap.
  static IFCMappingData* Create(std::string_view sourceId, std::string_view modificationDate, std::string_view targetId,
                                velmora::versioning::RecordArena* arena = nullptr);
  // Frees a record made by Create (one made in an arena only ends); null is ignored.
  static void Free(IFCMappingData* record);
  // A copy would point at the texts of the original.
  IFCMappingData(const IFCMappingData&) = delete;
  IFCMappingData& operator=(const IFCMappingData&) = delete;

  // A record that only borrows its keys, to look up by a key without copying it; a probe by one
  // key has no other. Its texts must outlive it.
  static IFCMappingData ProbeBySource(std::string_view sourceId);
  static IFCMappingData ProbeByTarget(std::string_view targetId);

  // Identifier of the source element; key of the source index.
  const velmora::versioning::RecordKey& SourceID() const { return source_; }
  // Modification date of the source element when the record was stored, compared as text.
  std::string_view ModificationDate() const { return std::string_view(date_, dateLength_); }
  // Identifier of the target object; key of the target index.
  const velmora::versioning::RecordKey& TargetID() const { return target_; }

  // SourceID's text, found from the record's place alone: a record made by Create keeps its
  // texts right after itself, SourceID's first, so that a look-up holding the record compares
  // the text without first waiting for the key's fields. Not for probes.
  const char* SourceText() const { return reinterpret_cast<const char*>(this + 1); }

  // True for a representation record: its SourceID contains "REP:". Decided when the record is
  // made.
  bool IsRepresentation() const { return representation_; }
  // True when the record's line (SourceID, ModificationDate, TargetID) reads back as these
  // fields (see LineReadsBack). Decided when the record is made.
  bool LineReadsBack() const { return readsBack_; }

 private:
  IFCMappingData(velmora::versioning::RecordKey source, velmora::versioning::RecordKey target)
      : source_(source), target_(target) {}

  // The indexes that hold the record, so that taking it out of them needs no look-up; whether
  // an exchange's log refers to it (kLogged), and whether it left the indexes since (kRetired):
  // the log then frees it when the exchange ends (RecordTables::Release, EndLogging).
  friend class velmora::versioning::RecordTables;
  enum Held : std::uint8_t { kInSource = 1, kInTarget = 2, kLogged = 4, kRetired = 8 };
  static constexpr std::uint8_t kInEither = kInSource | kInTarget;

  velmora::versioning::RecordKey source_;
  velmora::versioning::RecordKey target_;
  const char* date_ = "";
  std::uint32_t dateLength_ = 0;
  std::uint8_t held_ = 0;
  bool inArena_ = false;
  // In what was padding: the record is no larger for them.
  bool representation_ = false;
  bool readsBack_ = false;
};

#endif  // VELMORA_VERSIONING_RECORDS_IFC_MAPPING_DATA_H_
