// SPDX-License-Identifier: Apache-2.0
// The placing rule of the module's reader (the records library's PlaceRecord), applied to
// records as they stream past: a record replaces every earlier one with its source id or its
// target id, so each id ends with one record at most. Only the records still kept are held, each
// in one allocation with its texts, so memory follows the table the reader would build, not the
// length of the file.
#ifndef TOOLS_VELMORA_RECORD_PLACEMENT_H_
#define TOOLS_VELMORA_RECORD_PLACEMENT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/velmora/record_index.h"

namespace velmora_tool {

// One kept record: its line and its three fields.
class PlacedRecord {
 public:
  int line() const { return static_cast<int>(line_); }
  std::string_view sourceId() const { return std::string_view(Text(), sourceLength_); }
  std::string_view date() const { return std::string_view(Text() + sourceLength_, dateLength_); }
  std::string_view targetId() const { return std::string_view(Text() + sourceLength_ + dateLength_, targetLength_); }
  // A representation record: its source id holds "REP:".
  bool IsRepresentation() const { return representation_; }

 private:
  friend class PlacedRecords;
  PlacedRecord() = default;
  const char* Text() const { return reinterpret_cast<const char*>(this + 1); }

  std::uint32_t line_ = 0;
  std::uint32_t slot_ = 0;  // its place in the file order
  std::uint32_t sourceLength_ = 0;
  std::uint32_t dateLength_ = 0;
  std::uint32_t targetLength_ = 0;
  bool representation_ = false;
};

class PlacedRecords {
 public:
  // The lines of the records a new one replaced; 0 where it replaced none.
  struct Replaced {
    int sameSource = 0;
    int sameTarget = 0;
  };

  PlacedRecords() = default;
  ~PlacedRecords();
  PlacedRecords(const PlacedRecords&) = delete;
  PlacedRecords& operator=(const PlacedRecords&) = delete;

  // Room for about count records without rehashing.
  void Reserve(std::size_t count);

  // Places the record of line as the reader does. Throws std::bad_alloc.
  Replaced Place(int line, std::string_view sourceId, std::string_view date, std::string_view targetId);

  // Starts loading what placing a record with these ids looks at first, so that placing a batch
  // of records waits for memory once rather than once each.
  void Prefetch(std::string_view sourceId, std::string_view targetId) const {
    bySource_.Prefetch(sourceId);
    byTarget_.Prefetch(targetId);
  }

  std::size_t size() const { return bySource_.size(); }
  // How many of them are representation records.
  std::size_t representations() const { return representations_; }
  // The kept record with this source id, or with this target id; null when there is none.
  const PlacedRecord* WithSource(std::string_view sourceId) const;
  const PlacedRecord* WithTarget(std::string_view targetId) const;

  // Calls visit with every kept record, in file order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const PlacedRecord* record : order_) {
      if (record != nullptr) visit(*record);
    }
  }

 private:
  // The indexes as the placing rule sees them.
  struct Placer;

  void Drop(PlacedRecord* record);
  void CompactOrder();

  // Kept records in file order; a dropped one leaves null until the order is compacted.
  std::vector<PlacedRecord*> order_;
  std::size_t dropped_ = 0;
  std::size_t representations_ = 0;
  RecordIndex<PlacedRecord> bySource_{&PlacedRecord::sourceId};
  RecordIndex<PlacedRecord> byTarget_{&PlacedRecord::targetId};
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_RECORD_PLACEMENT_H_
