// SPDX-License-Identifier: Apache-2.0
// Reading the versioning table file at the start of an exchange.
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/durable_files/durable_files.h"
#include "velmora/versioning/internal/file_line_reader.h"
#include "velmora/versioning/internal/table_file_io.h"
#include "velmora/versioning/internal/table_folder.h"
#include "velmora/versioning/internal/table_paths.h"
#include "velmora/versioning/records/table_line.h"

namespace velmora {
namespace versioning {

namespace {

// Opens the table file at path or, when there is none, its recovery file: what an exchange that
// died left, since this exchange holds the name's lock. 0 with the file open and recovery
// telling which one it is; ENOENT when there is neither; else the failure of the first open
// that found something it could not read (a link, a folder, ...).
int OpenTableOrRecovery(const std::string& path, durable_files::ReadableFile& file, bool& recovery) {
  recovery = false;
  const int opened = file.Open(path);
  if (opened != ENOENT) return opened;
  const BesideNames names = RecoveryNames(path);
  int fromRecovery = file.Open(names.longForm);
  if (fromRecovery == ENAMETOOLONG) fromRecovery = file.Open(names.shortForm);
  recovery = fromRecovery == 0;
  return fromRecovery;
}

// The lines read before the number of records in the whole file is told from their length.
constexpr std::size_t kSampleLines = 256;

// The most records the indexes are sized for at once: a file whose first lines are short and
// whose rest is lines passed over would otherwise have them take memory for records that never
// come. A larger table grows from there.
constexpr std::uint64_t kLargestEstimate = std::uint64_t{1} << 20;

// The records a file of fileBytes bytes holds when its lines are as long, on average, as the
// first lines read (a line count and their bytes), at most kLargestEstimate.
int EstimatedRecords(std::uint64_t fileBytes, std::size_t lines, std::size_t bytes) {
  if (bytes == 0) return 0;
  const std::uint64_t estimate = fileBytes / bytes * lines + fileBytes % bytes * lines / bytes;
  return static_cast<int>(estimate < kLargestEstimate ? estimate : kLargestEstimate);
}

// Moves the table file at path to its recovery name, replacing an older recovery file.
void MoveToRecovery(const std::string& path) {
  const BesideNames names = RecoveryNames(path);
  if (durable_files::RenameReplacing(path, names.longForm) == ENAMETOOLONG) {
    durable_files::RenameReplacing(path, names.shortForm);
  }
}

// Reads every line of file into tables; 0 at the end of the file, else the read's failure.
int ReadLines(durable_files::ReadableFile& file, RecordTables* tables) {
  FileLineReader reader(file);
  // The file's size, with the length of its first lines, sizes the indexes once instead of
  // their growing step by step.
  std::size_t lines = 0;
  std::size_t bytes = 0;
  std::string_view line;
  PlacingQueue records(tables, PlacingForm::kReader);
  for (;;) {
    const LineRead read = reader.Next(line);
    if (read == LineRead::kEnd) break;
    if (read == LineRead::kTooLong) continue;
    bytes += line.size();
    if (++lines == kSampleLines && tables != nullptr) tables->Reserve(EstimatedRecords(file.Size(), lines, bytes));
    IFCMappingData* record = RecordFromLine(line, tables != nullptr ? &tables->Arena() : nullptr);
    if (record != nullptr) records.Add(record);
  }
  records.PlaceAll();
  return reader.Failure();
}

// Failures of the lock file that say this user may not write in the table's folder (a
// read-only folder or file system, or a lock file that is another user's).
bool IsRefusedWrite(int failure) { return failure == EACCES || failure == EPERM || failure == EROFS; }

// Reads the table file at path where the exchange cannot hold its name's lock because it may
// not write there: no close of this user can replace the file, so it is read as it stands and
// left in place; a recovery file, which only the name's lock makes safe to read, is not. 0 when
// the file was read, else the open's or the read's failure.
int ReadWithoutLock(const std::string& path, RecordTables* tables) {
  durable_files::ReadableFile file;
  const int opened = file.Open(path);
  if (opened != 0) return opened;
  const int failure = ReadLines(file, tables);
  file.Close();
  return failure;
}

}  // namespace

HRESULT ReadTable(const std::string& name, RecordTables* tables, TableExchange& exchange) {
  const std::string path = ReadTablePath(name);
  // The first read consumed the file: a second one in the same exchange finds nothing (also
  // where the first was read without the lock).
  if (exchange.Tried(path) && (exchange.ReadFailure(path) == 0 || IsRefusedWrite(exchange.ReadFailure(path)))) {
    return ENOENT;
  }
  // Counted as failed until it is done, so that an allocation failing on the way keeps the
  // close from writing over what was not read.
  exchange.NoteRead(path, ENOMEM);
  const int locked = exchange.Acquire(path);
  if (locked != 0) {
    // The close writes nothing under the name, whatever the read finds.
    exchange.NoteRead(path, locked);
    return IsRefusedWrite(locked) ? ReadWithoutLock(path, tables) : locked;
  }
  durable_files::ReadableFile file;
  bool recovery = false;
  const int opened = OpenTableOrRecovery(path, file, recovery);
  if (opened != 0) {
    // Neither file: a first exchange, whose close writes the first table.
    exchange.NoteRead(path, opened == ENOENT ? 0 : opened);
    return opened;
  }
  const int failure = ReadLines(file, tables);
  file.Close();
  if (failure != 0) {
    // The file stays where it is, with what it holds beyond the failure.
    exchange.NoteRead(path, failure);
    return failure;
  }
  // The table file is consumed, but kept under its recovery name until the exchange has put a
  // new table in place, so an exchange that ends before that loses nothing. A recovery file
  // read stays.
  if (!recovery) MoveToRecovery(path);
  exchange.NoteRead(path, 0);
  return S_OK;
}

void RemoveRecovery(const std::string& path) {
  const BesideNames names = RecoveryNames(path);
  if (durable_files::RemoveFile(names.longForm) == ENAMETOOLONG) durable_files::RemoveFile(names.shortForm);
}

}  // namespace versioning
}  // namespace velmora
