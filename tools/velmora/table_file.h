// SPDX-License-Identifier: Apache-2.0
// A versioning table file as the module's reader sees it, read without consuming or changing
// it: every line with its number and bytes, the record the reader makes of it (or none, for a
// line it skips), and which records remain once the reader has placed them all.
#ifndef TOOLS_VELMORA_TABLE_FILE_H_
#define TOOLS_VELMORA_TABLE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
  std::string bytes;
  // False for a line the reader skips; the three fields are then empty.
  bool isRecord = false;
  // A line longer than the reader's limit, which it passes over; bytes is then empty.
  bool tooLong = false;
  std::string sourceId;
  std::string date;
  std::string targetId;
  // The line whose record replaces this one when the file is read (a later line with the same
  // source id or the same target id), 0 when the reader keeps this record.
  int replacedBy = 0;

  // A representation record: its source id holds "REP:".
  bool IsRepresentation() const;
};

struct TableFile {
  std::string path;
  std::vector<TableLine> lines;

  // The records the reader keeps, in file order.
  std::vector<const TableLine*> KeptRecords() const;
  std::size_t RecordCount() const;
};

// Reads the file at path line by line with the module's own line rules and works out which
// records the reader keeps. False, with a one-line reason in error, when the file cannot be
// opened or read; nothing is written to the file and it is not deleted.
bool ReadTableFile(const std::string& path, TableFile& table, std::string& error);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TABLE_FILE_H_
