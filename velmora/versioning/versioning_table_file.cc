// SPDX-License-Identifier: Apache-2.0
// The versioning table file: reading it into the table at the start of an exchange, writing the
// table back at its end, with the linked representation records under the lifecycle flag.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "velmora/platform/system/files.h"
#include "velmora/versioning/internal/atomic_file_writer.h"
#include "velmora/versioning/internal/line_reader.h"
#include "velmora/versioning/internal/record_tables.h"
#include "velmora/versioning/internal/table_line.h"
#include "velmora/versioning/internal/table_paths.h"
#include "velmora/versioning/internal/windows_names.h"
#include "velmora/versioning/private/lifecycle_flag.h"
#include "velmora/versioning/versioning_mapping.h"

using velmora::versioning::AppendTableLine;
using velmora::versioning::AtomicFileWriter;
using velmora::versioning::BesideNames;
using velmora::versioning::IsPlainNamePart;
using velmora::versioning::kRepresentationDate;
using velmora::versioning::LineRead;
using velmora::versioning::NamesAFileHere;
using velmora::versioning::PlacingForm;
using velmora::versioning::PlacingQueue;
using velmora::versioning::ReadWholeLine;
using velmora::versioning::RecordFromLine;
using velmora::versioning::RecordTables;
using velmora::versioning::RecoveryNames;
using velmora::versioning::TableDirectory;
using velmora::versioning::TableFilePath;
using velmora::versioning::ViewOf;

namespace {

// Appends the lines of the representation records linked to element: the record whose TargetID
// is the element's SourceID, then its "REP:TARGET:" partner (the same line again when the first
// has no "REP:SOURCE:" in its SourceID, as stored files have it).
void AppendLinkedRepresentationLines(std::string& lines, const IFCMappingData& element, const RecordTables& tables) {
  const IFCMappingData* linked = tables.FindByTarget(element.SourceID().View());
  if (linked == nullptr) return;
  AppendTableLine(lines, linked->SourceID().View(), kRepresentationDate, element.SourceID().View());
  ORVUnicodeString partnerId(linked->SourceID().text);
  partnerId.ReplaceSubString("REP:SOURCE:", "REP:TARGET:");
  const IFCMappingData* partner = tables.FindBySource(ViewOf(partnerId));
  if (partner != nullptr) AppendTableLine(lines, ViewOf(partnerId), kRepresentationDate, partner->TargetID().View());
}

// Lines are handed to the file in pieces of about this many bytes rather than one by one.
constexpr std::string::size_type kWritePiece = 64 * 1024;

// Opens the table file at path for reading or, when there is none, its recovery file (the
// table of a reader that a new table has not yet replaced). 0 with the file open, recovery
// telling which one it is and openedPath its path; else the open's failure for path.
int OpenTableOrRecovery(const std::string& path, unsigned int& handle, bool& recovery, std::string& openedPath) {
  recovery = false;
  openedPath = path;
  const int opened = ORVFOpen(path.c_str(), "r", handle);
  if (opened != ENOENT) return opened;
  const BesideNames names = RecoveryNames(path);
  openedPath = names.longForm;
  int fromRecovery = ORVFOpen(names.longForm.c_str(), "r", handle);
  if (fromRecovery == ENOENT || fromRecovery == ENAMETOOLONG) {
    openedPath = names.shortForm;
    fromRecovery = ORVFOpen(names.shortForm.c_str(), "r", handle);
  }
  if (fromRecovery != 0) return opened;
  recovery = true;
  return 0;
}

// The lines read before the number of records in the whole file is told from their length.
constexpr std::size_t kSampleLines = 256;

// The most records the indexes are sized for at once: a file whose first lines are short and
// whose rest is lines passed over would otherwise have them take memory for records that never
// come. A larger table grows from there.
constexpr std::uintmax_t kLargestEstimate = std::uintmax_t{1} << 20;

// The records a file of fileBytes bytes holds when its lines are as long, on average, as the
// first lines read (a line count and their bytes), at most kLargestEstimate; 0 when the size is
// unknown.
int EstimatedRecords(std::uintmax_t fileBytes, std::size_t lines, std::size_t bytes) {
  if (fileBytes == static_cast<std::uintmax_t>(-1) || bytes == 0) return 0;
  const std::uintmax_t estimate = fileBytes / bytes * lines + fileBytes % bytes * lines / bytes;
  return static_cast<int>(estimate < kLargestEstimate ? estimate : kLargestEstimate);
}

// Moves the table file at path to its recovery name, replacing an older recovery file.
int MoveToRecovery(const std::string& path) {
  const BesideNames names = RecoveryNames(path);
  const int moved = ORVRenameFile(path.c_str(), names.longForm.c_str());
  return moved == ENAMETOOLONG ? ORVRenameFile(path.c_str(), names.shortForm.c_str()) : moved;
}

// Removes the recovery file of the table file at path, if there is one: a new table is in place.
void RemoveRecovery(const std::string& path) {
  const BesideNames names = RecoveryNames(path);
  if (ORVDeleteFile(names.longForm.c_str()) == ENAMETOOLONG) ORVDeleteFile(names.shortForm.c_str());
}

// Runs operation, turning an exception (an allocation that failed) into failure.
template <class Operation>
bool WithoutException(Operation operation) {
  try {
    operation();
    return true;
  } catch (...) {
    return false;
  }
}

// CreateVersioningTable without its guard: reads the table file of name into the tables (none:
// the records read are freed). May throw when an allocation fails, handle then holding the file
// still open.
HRESULT ReadTable(const ORVUnicodeString& name, RecordTables* tables, unsigned int& handle) {
  const std::string path = TableFilePath(TableDirectory(""), name.ConvertToChar());
  bool recovery = false;
  std::string openedPath;
  const int opened = OpenTableOrRecovery(path, handle, recovery, openedPath);
  if (opened != 0) return static_cast<HRESULT>(opened);
  {
    // The file's size, with the length of its first lines, sizes the indexes once instead of
    // their growing step by step.
    std::error_code unknown;
    const std::uintmax_t fileBytes = std::filesystem::file_size(std::filesystem::u8path(openedPath), unknown);
    std::size_t lines = 0;
    std::size_t bytes = 0;
    std::string buffer;
    std::string_view line;
    PlacingQueue records(tables, PlacingForm::kReader);
    for (;;) {
      // The end of the file, and a read that fails, end the loop.
      const LineRead read = ReadWholeLine(handle, buffer, line);
      if (read == LineRead::kEnd) break;
      if (read == LineRead::kTooLong) continue;
      bytes += line.size();
      if (++lines == kSampleLines && tables != nullptr) tables->Reserve(EstimatedRecords(fileBytes, lines, bytes));
      IFCMappingData* record = RecordFromLine(line, tables != nullptr ? &tables->Arena() : nullptr);
      if (record != nullptr) records.Add(record);
    }
    records.PlaceAll();
  }
  const int failure = ORVFError(handle);
  ORVFClose(handle);
  handle = 0;
  // A file not read to its end stays where it is: what it holds beyond the failure is kept.
  if (failure != 0) return static_cast<HRESULT>(failure);
  // The file is consumed, but kept under its recovery name until a new table replaces it, so a
  // process that ends before writing the table back loses nothing. A recovery file read stays.
  if (!recovery) MoveToRecovery(path);
  return S_OK;
}

// Writes the element records (and their linked representation records under the lifecycle
// flag) to the table file of name, or each to its own file, then, once the new table is whole,
// removes the recovery files that it replaces.
void WriteTable(const ORVUnicodeString& name, bool perElement, const RecordTables& tables, unsigned int& handle) {
  const std::string directory = TableDirectory("E:/");
  const bool withRepresentations = velmora::versioning::LifecycleWithShapeRepFlag() != 0;
  const std::string tablePath = TableFilePath(directory, name.ConvertToChar());
  const int size = tables.Size();
  AtomicFileWriter file(handle);
  // Whether every element record that has a file of its own got it; only then is the new table
  // whole, and the reader's recovery files can go.
  bool complete = true;
  std::vector<std::string> elementPaths;
  std::string lines;
  for (int i = 0; i < size; ++i) {
    const IFCMappingData* record = tables.At(i);
    if (record->IsRepresentation()) continue;
    if (perElement) {
      // The source id comes from the exchanged data: one that is not a plain name would put
      // the file elsewhere, and so would a file name that the system routes to a device or a
      // stream, so each counts as a file that cannot be opened.
      const ORVUnicodeString sourceId(record->SourceID().text);
      if (!IsPlainNamePart(sourceId)) continue;
      std::string elementPath = TableFilePath(directory, (name + sourceId).ConvertToChar());
      if (!NamesAFileHere(elementPath)) continue;
      elementPaths.push_back(std::move(elementPath));
      file.Open(elementPaths.back());
    } else if (!file.IsOpen()) {
      // Opened at the first element record, so a table without one leaves no file behind.
      file.Open(tablePath);
    }
    if (!file.IsOpen()) {
      complete = false;
      // A table file opened at a later record would lack this one, and replace the older table
      // with less than the whole table: none is written.
      if (!perElement) return;
      continue;
    }
    AppendTableLine(lines, record->SourceID().View(), record->ModificationDate(), record->TargetID().View());
    if (withRepresentations) AppendLinkedRepresentationLines(lines, *record, tables);
    if (perElement || lines.size() >= kWritePiece) {
      file.Write(lines);
      lines.clear();
    }
    if (perElement) file.Stage();
  }
  if (perElement) {
    complete = file.CommitStaged() && complete;
  } else if (file.IsOpen()) {
    file.Write(lines);
    complete = file.Commit();
  }
  if (!complete) return;
  RemoveRecovery(tablePath);
  for (const std::string& path : elementPaths) RemoveRecovery(path);
}

}  // namespace

HRESULT ORVMOVRVersioningMapping::CreateVersioningTable(const ORVUnicodeString& name, ORVUnicodeString& exchangeType) {
  // Every first field is taken whole, for "MOVR_DSP_IFC" and "MOVR_DSP_STEP" as for any other
  // exchange type, so the type changes nothing.
  static_cast<void>(exchangeType);
  HRESULT result = E_FAIL;
  // An allocation that fails anywhere fails the read; the file stays where it is.
  const bool done = WithoutException([&] { result = ReadTable(name, _Tables, _FileHandle); });
  if (_FileHandle != 0) ORVFClose(_FileHandle);
  _FileHandle = 0;
  return done ? result : E_FAIL;
}

void ORVMOVRVersioningMapping::CloseVersioningTable(const ORVUnicodeString& name, unsigned char perElementFiles) {
  _FileHandle = 0;
  if (_Tables == nullptr) return;
  const RecordTables& tables = *_Tables;
  std::printf("\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = %d \n\n", tables.Size());
  WithoutException([&] { WriteTable(name, perElementFiles == 1, tables, _FileHandle); });
  _FileHandle = 0;
}
