// The versioning table file: reading it into the table at the start of an exchange, writing the
// table back at its end, with the linked representation records under the lifecycle flag.
#include <cstdio>
#include <string>

#include "velmora/binding/private/load_flags.h"
#include "velmora/platform/system/files.h"
#include "velmora/versioning/internal/atomic_file_writer.h"
#include "velmora/versioning/internal/line_reader.h"
#include "velmora/versioning/internal/record_tables.h"
#include "velmora/versioning/internal/table_line.h"
#include "velmora/versioning/internal/table_paths.h"
#include "velmora/versioning/internal/windows_names.h"
#include "velmora/versioning/versioning_mapping.h"

using velmora::versioning::AppendTableLine;
using velmora::versioning::AtomicFileWriter;
using velmora::versioning::IsPlainNamePart;
using velmora::versioning::kRepresentationDate;
using velmora::versioning::NamesAFileHere;
using velmora::versioning::RecordTables;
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

}  // namespace

HRESULT ORVMOVRVersioningMapping::CreateVersioningTable(const ORVUnicodeString& name, ORVUnicodeString& exchangeType) {
  // Every first field is taken whole, for "MOVR_DSP_IFC" and "MOVR_DSP_STEP" as for any other
  // exchange type, so the type changes nothing.
  static_cast<void>(exchangeType);
  const std::string path = TableFilePath(TableDirectory(""), name.ConvertToChar());
  const int opened = ORVFOpen(path.c_str(), "r", _FileHandle);
  if (opened == 0) {
    std::string line;
    velmora::versioning::PlacingQueue records(_Tables, velmora::versioning::PlacingForm::kReader);
    // ReadWholeLine also stops the loop should a read fail while ORVFEof still sees data.
    while (ORVFEof(_FileHandle) != 0 && velmora::versioning::ReadWholeLine(_FileHandle, line)) {
      IFCMappingData* record = velmora::versioning::RecordFromLine(line);
      if (record != nullptr) records.Add(record);
    }
    records.PlaceAll();
    ORVFClose(_FileHandle);
    _FileHandle = 0;
  }
  // The file is consumed: the table now lives in memory until it is written back.
  return ORVDeleteFile(path.c_str()) == 0 ? S_OK : static_cast<HRESULT>(opened);
}

void ORVMOVRVersioningMapping::CloseVersioningTable(const ORVUnicodeString& name, unsigned char perElementFiles) {
  _FileHandle = 0;
  if (_Tables == nullptr) return;
  const RecordTables& tables = *_Tables;
  const std::string directory = TableDirectory("E:/");
  const int size = tables.Size();
  std::printf("\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = %d \n\n", size);

  const bool perElement = perElementFiles == 1;
  const bool withRepresentations = velmora::binding::LifecycleWithShapeRepFlag() != 0;
  const std::string tablePath = TableFilePath(directory, name.ConvertToChar());
  AtomicFileWriter file(_FileHandle);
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
      const std::string elementPath = TableFilePath(directory, (name + sourceId).ConvertToChar());
      if (!NamesAFileHere(elementPath)) continue;
      file.Open(elementPath);
    } else if (!file.IsOpen()) {
      // Opened at the first element record, so a table without one leaves no file behind.
      file.Open(tablePath);
    }
    if (!file.IsOpen()) continue;
    AppendTableLine(lines, record->SourceID().View(), record->ModificationDate(), record->TargetID().View());
    if (withRepresentations) AppendLinkedRepresentationLines(lines, *record, tables);
    if (perElement || lines.size() >= kWritePiece) {
      file.Write(lines);
      lines.clear();
    }
    if (perElement) file.Commit();
  }
  if (file.IsOpen()) {
    file.Write(lines);
    file.Commit();
  }
}
