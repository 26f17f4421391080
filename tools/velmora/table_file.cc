// SPDX-License-Identifier: Apache-2.0
// Reading a versioning table file with the module's own line splitting, over the tool's
// streaming line reader, so the tool sees exactly the records the module would read from the
// file it was given; whether the module would read that file at all is link() (table check
// applies it, the other commands say so).
#include "tools/velmora/table_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tools/velmora/line_stream.h"
#include "velmora/versioning/records/ifc_mapping_data.h"
#include "velmora/versioning/records/table_line.h"

namespace velmora_tool {

namespace {

// Records reserved at most ahead of reading them: 2^24.
constexpr std::uintmax_t kLargestReserve = std::uintmax_t{1} << 24;

// Records placed together when no line is looked at.
constexpr std::size_t kBatch = 16;

}  // namespace

bool SplitTableLine(std::string_view bytes, RecordFields& fields) {
  const std::unique_ptr<IFCMappingData, void (*)(IFCMappingData*)> record(velmora::versioning::RecordFromLine(bytes),
                                                                          &IFCMappingData::Free);
  if (record == nullptr) return false;
  fields.sourceId.assign(record->SourceID().View());
  fields.date.assign(record->ModificationDate());
  fields.targetId.assign(record->TargetID().View());
  return true;
}

bool TableLine::IsRepresentation() const { return velmora::versioning::IsRepresentationId(fields.sourceId); }

TableReader::TableReader(const std::string& path) : stream_(std::make_unique<LineStream>(path)) {}

TableReader::~TableReader() = default;

bool TableReader::ok() const { return stream_->ok(); }

const std::string& TableReader::error() const { return stream_->error(); }

TableLink TableReader::link() const { return stream_->link(); }

bool TableReader::ForEach(const LineVisitor& visit) {
  StreamedLine streamed;
  TableLine line;
  lineCount_ = 0;
  while (stream_->Next(streamed)) {
    ++lineCount_;
    line.number = streamed.number;
    line.bytes = streamed.bytes;
    line.tooLong = streamed.tooLong;
    line.hasLineEnd = streamed.hasLineEnd;
    line.isRecord = !line.tooLong && SplitTableLine(line.bytes, line.fields);
    if (!line.isRecord) {
      line.fields.sourceId.clear();
      line.fields.date.clear();
      line.fields.targetId.clear();
    }
    visit(line);
  }
  return stream_->ok();
}

bool TableReader::PlaceAll(PlacedRecords& kept,
                           const std::function<void(const TableLine&, const PlacedRecords::Replaced&)>& visit) {
  bool sized = false;
  // Without a visitor the records are placed in batches, each batch's index slots loaded at
  // once: a big table's indexes are far larger than the caches.
  std::vector<std::pair<int, RecordFields>> batch(visit ? 0 : kBatch);
  std::size_t pending = 0;
  const auto placeBatch = [&] {
    for (std::size_t i = 0; i < pending; ++i) kept.Prefetch(batch[i].second.sourceId, batch[i].second.targetId);
    for (std::size_t i = 0; i < pending; ++i) {
      const RecordFields& fields = batch[i].second;
      kept.Place(batch[i].first, fields.sourceId, fields.date, fields.targetId);
    }
    pending = 0;
  };
  const bool read = ForEach([&](const TableLine& line) {
    // Sized once from the first record's length, as though every line were as long.
    if (line.isRecord && !sized) {
      sized = true;
      const std::uintmax_t estimate = stream_->size() / std::max<std::size_t>(line.bytes.size(), 16);
      kept.Reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(estimate, kLargestReserve)));
    }
    if (!visit) {
      if (!line.isRecord) return;
      batch[pending].first = line.number;
      RecordFields& fields = batch[pending].second;
      fields.sourceId.assign(line.fields.sourceId);
      fields.date.assign(line.fields.date);
      fields.targetId.assign(line.fields.targetId);
      if (++pending == batch.size()) placeBatch();
      return;
    }
    PlacedRecords::Replaced replaced;
    if (line.isRecord) replaced = kept.Place(line.number, line.fields.sourceId, line.fields.date, line.fields.targetId);
    visit(line, replaced);
  });
  placeBatch();
  return read;
}

}  // namespace velmora_tool
