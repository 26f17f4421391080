// SPDX-License-Identifier: Apache-2.0
// The versioning table's file protocol: reading a table file into the tables at the start of an
// exchange, without a lock, and writing the tables back, to one file or to one file per element
// record, at its end, under the name's lock (table_exchange.h).
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_FILE_IO_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_FILE_IO_H_

#include <string>

#include "velmora/platform/system/com_types.h"
#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/records/record_tables.h"

namespace velmora {
namespace versioning {

// Reads the table file of name (or, when there is none, the recovery file that an exchange of
// an older version left) into tables (none: the records read are freed), and notes in exchange
// what it read; the file stays in place. 0 when a file was read to its end; ENOENT when there is
// neither file, and for a second read of the name in one exchange; EINVAL at once for a name
// whose file Windows would route to a device or change (IsWindowsTableName) when running there;
// else the failure. May throw when an allocation fails; the name's read then counts as failed.
HRESULT ReadTable(const std::string& name, RecordTables* tables, TableExchange& exchange);

// Reads the table file at path as it is now into tables, for a close that applies its
// exchange's operations to it: 0, also when there is no file or the entry is refused; else the
// failure.
int ReadForMerge(const std::string& path, RecordTables& tables);

// True for the read failures of an entry that is not read and that a close replaces by a table
// file of its own (never writing through it): a symbolic link, another user's file with other
// hard links, a folder or anything else that is not a regular file. Other failures (a read that
// failed part-way, no memory, no descriptor left) keep the close from writing over the name.
bool IsRefusedEntry(int failure);

// What a close achieved. failure: the first failure met, an errno value (0 for none). inPlace:
// every file the close had to write was renamed into place (true also when it had none); a
// failure with inPlace true happened after that, such as a folder flush that failed after the
// rename (the new table is there but may not survive a power loss) or a record left out of a
// file (EILSEQ). unflushed: the one failure is the folder flush after the rename.
struct CloseOutcome {
  int failure = 0;
  bool inPlace = true;
  bool unflushed = false;
  void Fail(int reason) {
    if (failure == 0) failure = reason;
  }
  void FlushFailedAfterRename(int reason) {
    if (failure == 0) unflushed = true;
    Fail(reason);
  }
  void NotInPlace(int reason) {
    Fail(reason);
    inPlace = false;
  }
};

// Writes the element records (and their linked representation records under the lifecycle
// flag) to the table file of name, under the name's lock: when another close changed the file
// since this exchange read it, the table written is that file's with this exchange's operations
// applied. The file is written under its temporary name, then renamed into place once whole and
// on the disk. No element record, no file. A record whose line would not read back is left out
// (EILSEQ). Nothing is written when the name's read failed in this exchange (unless the entry
// was refused) or its lock cannot be had (that failure), or, on Windows, when the system would
// route its file to a device or change its name (EINVAL).
void WriteSingleTable(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                      CloseOutcome& outcome);

// Writes each element record to its own file, name + SourceID + ".txt", under the lock of name:
// every file under a new temporary name, all put on the disk together, then each renamed into
// place under its own name's lock. A record that cannot have a file of its own (EINVAL), whose
// file is one file with another record's where the file system folds case ("ABC" and "abc" on
// Windows: EEXIST, and neither of the two gets a file), whose line would not read back (EILSEQ),
// whose file's read failed in this exchange, or whose name another exchange holds (EBUSY) gets
// none; an older file of that name stays as it was. Nothing is written when the read of name
// itself failed or its lock cannot be had.
void WritePerElementFiles(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                          CloseOutcome& outcome);

// After a close that put its files in place: removes each table file this exchange read in the
// folder the close wrote in that is still the one it read (a file the close wrote again, or
// another close changed, stays), as a read consumes its file, and the recovery files the
// exchange read there.
void RemoveFilesRead(TableExchange& exchange);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_FILE_IO_H_
