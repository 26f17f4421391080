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
using velmora::versioning::Find;
using velmora::versioning::IsPlainNamePart;
using velmora::versioning::IsRepresentationId;
using velmora::versioning::KeyProbe;
using velmora::versioning::kRepresentationDate;
using velmora::versioning::NamesAFileHere;
using velmora::versioning::TableDirectory;
using velmora::versioning::TableFilePath;

namespace {

// Appends the lines of the representation records linked to element: the record whose TargetID
// is the element's SourceID, then its "REP:TARGET:" partner (the same line again when the first
// has no "REP:SOURCE:" in its SourceID, as stored files have it).
void AppendLinkedRepresentationLines(std::string& lines, const IFCMappingData& element,
                                     const ORVSysSimpleHashTable* source, const ORVSysSimpleHashTable* target) {
  KeyProbe byTarget = KeyProbe::ByTarget(*element.SourceID);
  const IFCMappingData* linked = Find(target, byTarget);
  if (linked == nullptr) return;
  AppendTableLine(lines, *linked->SourceID, kRepresentationDate, *element.SourceID);
  ORVUnicodeString partnerId = *linked->SourceID;
  partnerId.ReplaceSubString("REP:SOURCE:", "REP:TARGET:");
  KeyProbe bySource = KeyProbe::BySource(partnerId);
  const IFCMappingData* partner = Find(source, bySource);
  if (partner != nullptr) AppendTableLine(lines, partnerId, kRepresentationDate, *partner->TargetID);
}

}  // namespace

HRESULT ORVMOVRVersioningMapping::CreateVersioningTable(const ORVUnicodeString& name,
                                                        ORVUnicodeString& exchangeType) {
  // Every first field is taken whole, for "MOVR_DSP_IFC" and "MOVR_DSP_STEP" as for any other
  // exchange type, so the type changes nothing.
  static_cast<void>(exchangeType);
  const std::string path = TableFilePath(TableDirectory(""), name.ConvertToChar());
  const int opened = ORVFOpen(path.c_str(), "r", _FileHandle);
  if (opened == 0) {
    std::string line;
    // ReadWholeLine also stops the loop should a read fail while ORVFEof still sees data.
    while (ORVFEof(_FileHandle) != 0 && velmora::versioning::ReadWholeLine(_FileHandle, line)) {
      IFCMappingData* record = velmora::versioning::RecordFromLine(line);
      if (record == nullptr) continue;
      velmora::versioning::PlaceRecord(pHash_SourceID_ModificationDate, pHash_TargetID_SourceID, record,
                                       velmora::versioning::PlacingForm::kReader);
    }
    ORVFClose(_FileHandle);
    _FileHandle = 0;
  }
  // The file is consumed: the table now lives in memory until it is written back.
  return ORVDeleteFile(path.c_str()) == 0 ? S_OK : static_cast<HRESULT>(opened);
}

void ORVMOVRVersioningMapping::CloseVersioningTable(const ORVUnicodeString& name, unsigned char perElementFiles) {
  _FileHandle = 0;
  const ORVSysSimpleHashTable* source = pHash_SourceID_ModificationDate;
  if (source == nullptr) return;
  const std::string directory = TableDirectory("E:/");
  const int size = source->Size();
  std::printf("\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = %d \n\n", size);

  const bool perElement = perElementFiles == 1;
  const bool withRepresentations = velmora::binding::LifecycleWithShapeRepFlag() != 0;
  const std::string tablePath = TableFilePath(directory, name.ConvertToChar());
  AtomicFileWriter file(_FileHandle);
  std::string lines;
  for (int i = 0; i < size; ++i) {
    const auto* record = static_cast<const IFCMappingData*>(source->Get(i));
    if (IsRepresentationId(*record->SourceID)) continue;
    if (perElement) {
      // The source id comes from the exchanged data: one that is not a plain name would put
      // the file elsewhere, and so would a file name that the system routes to a device or a
      // stream, so each counts as a file that cannot be opened.
      if (!IsPlainNamePart(*record->SourceID)) continue;
      const std::string elementPath = TableFilePath(directory, (name + *record->SourceID).ConvertToChar());
      if (!NamesAFileHere(elementPath)) continue;
      file.Open(elementPath);
    } else if (!file.IsOpen()) {
      // Opened at the first element record, so a table without one leaves no file behind.
      file.Open(tablePath);
    }
    if (!file.IsOpen()) continue;
    lines.clear();
    AppendTableLine(lines, *record->SourceID, record->ModificationDate->ConvertToChar(), *record->TargetID);
    if (withRepresentations) AppendLinkedRepresentationLines(lines, *record, source, pHash_TargetID_SourceID);
    file.Write(lines);
    if (perElement) file.Commit();
  }
  if (file.IsOpen()) file.Commit();
}
