// SPDX-License-Identifier: Apache-2.0
// The versioning table's file protocol: reading a table file into the tables at the start of an
// exchange, and writing the tables back, to one file or to one file per element record, at its
// end, each under the exchange's locks (table_exchange.h).
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_FILE_IO_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_FILE_IO_H_

#include <string>

#include "velmora/platform/system/com_types.h"
#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/records/record_tables.h"

namespace velmora {
namespace versioning {

// Reads the table file of name (or, when there is none, the recovery file that an exchange
// which died left) into tables (none: the records read are freed), holding the name's lock,
// then moves a table file read to its recovery name. 0 when a file was read to its end; ENOENT
// when there is neither file, and for a second read of the name in one exchange; EINVAL at once
// for a name whose file Windows would route to a device or change (IsWindowsTableName) when
// running there; else the failure, every file left where it is. May throw when an allocation fails; the name's read
// then counts as failed.
HRESULT ReadTable(const std::string& name, RecordTables* tables, TableExchange& exchange);

// What a close achieved: the first failure met (0 for none), and whether every file that it
// wrote is in place, so that the recovery files of the names read can go.
struct CloseOutcome {
  int failure = 0;
  bool complete = true;
  void Fail(int reason) {
    if (failure == 0) failure = reason;
  }
  void Incomplete(int reason) {
    Fail(reason);
    complete = false;
  }
};

// Writes the element records (and their linked representation records under the lifecycle
// flag) to the table file of name, under a new temporary name renamed into place once whole and
// on the disk. No element record, no file. A record whose line would not read back is left out
// (EILSEQ). Nothing is written when the name's read failed in this exchange or its lock cannot
// be had (that failure), or, on Windows, when the system would route its file to a device or
// change its name (EINVAL).
void WriteSingleTable(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                      CloseOutcome& outcome);

// Writes each element record to its own file, name + SourceID + ".txt": every file under a new
// temporary name, all put on the disk together, then each renamed into place under its name's
// lock. A record that cannot have a file of its own (EINVAL), whose file is one file with
// another record's where the file system folds case ("ABC" and "abc" on Windows: EEXIST, and
// neither of the two gets a file), whose line would not read back (EILSEQ), whose file's read
// failed in this exchange, or whose name another exchange holds (EBUSY) gets none; an older
// file of that name stays as it was. Nothing is written when the
// lock of name itself cannot be had.
void WritePerElementFiles(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                          CloseOutcome& outcome);

// Removes the recovery file of the table file at path, once a new table is in place.
void RemoveRecovery(const std::string& path);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_FILE_IO_H_
