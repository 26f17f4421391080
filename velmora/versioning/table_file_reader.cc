// SPDX-License-Identifier: Apache-2.0
// Reading the versioning table file at the start of an exchange.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "velmora/durable_files/durable_files.h"
#include "velmora/versioning/internal/file_line_reader.h"
#include "velmora/versioning/internal/table_file_io.h"
#include "velmora/versioning/internal/table_folder.h"
#include "velmora/versioning/records/table_line.h"
#include "velmora/versioning/records/table_paths.h"
#include "velmora/versioning/records/windows_names.h"

namespace velmora {
namespace versioning {

namespace {

// Opens the table file at path or, when there is none, the recovery file that an exchange of an
// older version which died left. 0 with the file open and recovery telling which one it is;
// ENOENT when there is neither; else the failure of the first open that found something it
// could not read (a link, a folder, ...).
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

}  // namespace

HRESULT ReadTable(const std::string& name, RecordTables* tables, TableExchange& exchange) {
  // A name that the system would route to a device or change names no table file.
  if (!NamesATableFileHere(name)) return EINVAL;
  const std::string path = ReadTablePath(name);
  // The first read consumed the file: a second one in the same exchange finds nothing.
  if (exchange.Tried(path) && exchange.ReadFailure(path) == 0) return ENOENT;
  // Where the records read stand among the exchange's operations, for a close that applies
  // them to a newer table file.
  exchange.Log(LoggedOperation::Kind::kRead, path);
  // Counted as failed until it is done, so that an allocation failing on the way keeps the
  // close from writing over what was not read.
  TableSnapshot& snapshot = exchange.NoteRead(path);
  auto file = std::make_unique<durable_files::ReadableFile>();
  bool recovery = false;
  int opened = OpenTableOrRecovery(path, *file, recovery);
  // What is at the name now: the open file itself, or the entry that could not be read (none
  // when only a recovery file was there).
  const int identified =
      opened == 0 && !recovery ? file->Identity(snapshot.identity) : durable_files::IdentityOf(path, snapshot.identity);
  if (opened == 0 || opened == ENOENT) opened = identified != 0 ? identified : opened;
  snapshot.fromRecovery = recovery;
  if (opened != 0) {
    // No file: a first exchange, whose close writes the first table.
    snapshot.failure = opened == ENOENT ? 0 : opened;
    return opened;
  }
  const int failure = ReadLines(*file, tables);
  snapshot.failure = failure;
  if (failure != 0) return failure;  // the file stays where it is, with what it holds beyond the failure
  if (!recovery && exchange.MayPin()) snapshot.pinned = std::move(file);
  return S_OK;
}

int ReadForMerge(const std::string& path, RecordTables& tables) {
  durable_files::ReadableFile file;
  bool recovery = false;
  const int opened = OpenTableOrRecovery(path, file, recovery);
  if (opened == ENOENT || IsRefusedEntry(opened)) return 0;
  if (opened != 0) return opened;
  return ReadLines(file, &tables);
}

bool IsRefusedEntry(int failure) {
  return failure == ELOOP || failure == EMLINK || failure == EINVAL || failure == EISDIR;
}

}  // namespace versioning
}  // namespace velmora
