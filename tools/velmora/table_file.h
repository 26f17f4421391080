// SPDX-License-Identifier: Apache-2.0
// A versioning table file as the module's reader sees it, read without consuming or changing
// it, one line at a time: each line with its number and bytes and the record the reader makes
// of it (or none, for a line it skips). The whole file is never held.
#ifndef TOOLS_VELMORA_TABLE_FILE_H_
#define TOOLS_VELMORA_TABLE_FILE_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tools/velmora/record_placement.h"
#include "tools/velmora/table_links.h"

namespace velmora_tool {

// The three fields of a record.
struct RecordFields {
  std::string sourceId;
  std::string date;
  std::string targetId;
};

// The fields the module's line splitting makes of bytes (one line, its line end included or
// not); false for a line the module's reader skips.
bool SplitTableLine(std::string_view bytes, RecordFields& fields);

struct TableLine {
  // 1 for the first line of the file.
  int number = 0;
  // The bytes of the line, its line end included when it has one (none for a line too long).
  std::string_view bytes;
  // False for a line the reader skips; the fields are then empty.
  bool isRecord = false;
  // A line longer than the reader's limit, which it passes over; bytes is then empty.
  bool tooLong = false;
  // The line ends in "\n"; a last line without one is how a file cut short looks.
  bool hasLineEnd = false;
  RecordFields fields;

  // A representation record: its source id holds "REP:".
  bool IsRepresentation() const;
};

// Called with each line in file order; the line is valid during the call only.
using LineVisitor = std::function<void(const TableLine&)>;

class LineStream;

// Reads the file at path ("-": standard input) line by line with the module's own line rules.
// Nothing is written to the file and it is not deleted.
class TableReader {
 public:
  // Opens the file; ok() false, with a one-line reason in error(), when it cannot be opened.
  explicit TableReader(const std::string& path);
  ~TableReader();
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  bool ok() const;
  const std::string& error() const;
  // How the file was reached: the module's reader reads nothing through a link it refuses.
  TableLink link() const;

  // Gives each line to visit; false, with the reason in error(), when a read failed.
  bool ForEach(const LineVisitor& visit);

  // Places every record as the module's reader does, in kept, each line also given to visit
  // when there is one, with the lines of the records it replaced. lineCount() then tells the
  // number of lines.
  bool PlaceAll(PlacedRecords& kept,
                const std::function<void(const TableLine&, const PlacedRecords::Replaced&)>& visit = nullptr);
  std::size_t lineCount() const { return lineCount_; }

 private:
  std::unique_ptr<LineStream> stream_;
  std::size_t lineCount_ = 0;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TABLE_FILE_H_
