// SPDX-License-Identifier: Apache-2.0
// ORVMOVRVersioningMapping: the process-wide versioning table of IFC and STEP exchanges. It
// ties each exchanged source element's identifier and modification date to the identifier of
// the target object made from it, is read from a text file at the start of an exchange and
// written back at its end, so that the next exchange of the same data recognises unchanged
// elements and gives them their old targets.
//
// The table file is the directory named by "ORVTemp" + "/" + name + ".txt", one record a line:
// SourceID + "    " + ModificationDate + "    " + TargetID + "\n", no header and no quoting.
// Lines follow the table's insertion order, so a file read and written back unchanged comes
// out byte for byte the same.
//
// Not thread-safe: the singleton, its tables and its store state are used by one thread at a
// time, and the lookup, NeedToStore and store of one element must not interleave with those
// of another. The C surface (velmora/velmora_c.h) serialises its calls.
//
// ORVVersioningExchange (velmora/versioning/versioning_exchange.h) runs one exchange as an
// object: read on construction, written by Commit, nothing written without it.
#ifndef VELMORA_VERSIONING_VERSIONING_MAPPING_H_
#define VELMORA_VERSIONING_VERSIONING_MAPPING_H_

#include <cstdint>
#include <cstdio>

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/list_values.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/simple_hash_table.h"
#include "velmora/platform/system/unicode_string.h"

// Exchange types given to ORVMOVRVersioningMapping::CreateVersioningTable.
///@{
constexpr char ORVExchangeTypeIfc[] = "MOVR_DSP_IFC";
constexpr char ORVExchangeTypeStep[] = "MOVR_DSP_STEP";
///@}

// The directory of the versioning table files, read at each use.
constexpr char ORVEnvTempDirectory[] = "ORVTemp";
// Set when the module is loaded (any value): the versioning writer also persists the linked
// representation records.
constexpr char ORVEnvLifecycleWithShapeRep[] = "ORVDX_LifecycleWithShapeRep";

namespace velmora {
namespace versioning {
class ElementSourceIds;
class RecordTables;
class TableExchange;
}  // namespace versioning
}  // namespace velmora

// The versioning singleton. Every record is held by two indexes at once, one keyed by
// SourceID and one by TargetID, so no two records share either key; lookups by either key are
// single hash lookups. No operation throws: failures are results (S_OK 0, S_FALSE 1,
// E_FAIL 0x80004005).
class VELMORA_API ORVMOVRVersioningMapping : public ORVBaseUnknown {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVMOVRVersioningMapping)

 public:
  // The instance, created if there is none, with two new empty tables. On an existing instance
  // the tables are replaced by empty ones (every record freed) and the store state is kept.
  static ORVMOVRVersioningMapping* CreateInstance();
  // The instance, or null; never creates it.
  static ORVMOVRVersioningMapping* GetInstance();
  // Deletes the instance and every record; GetInstance answers null afterwards.
  static void DeleteInstance();

  // Stores (sourceId, modificationDate, targetId), replacing every record that has the same
  // SourceID or the same TargetID. S_OK when stored; S_FALSE, nothing stored, while the last
  // element looked up was found up to date (NeedToStore reports 0); E_FAIL when no table could
  // take it ("\n Insert Failed for following input token" on standard output). A record whose
  // line would not read back from the table file (four spaces or a trailing space in the source
  // id or date, a line end in any field, a line over 1 MiB) is stored all the same and serves the
  // rest of the exchange; the close leaves it out of the file and answers EILSEQ.
  HRESULT StoreElementInVersioningTable(const ORVUnicodeString& sourceId, const ORVUnicodeString& modificationDate,
                                        const ORVUnicodeString& targetId);
  // Looks up sourceId: S_OK with its target in targetId when its stored date is not earlier than
  // currentDate (text order); S_FALSE with its target when it is earlier; E_FAIL, targetId
  // untouched, when it is not stored. For an element record this sets what NeedToStore reports
  // (0 after S_OK, 1 otherwise); a source id that contains "REP:" leaves it unchanged.
  HRESULT LocateInputElementInVersioningTable(const ORVUnicodeString& sourceId, const ORVUnicodeString& currentDate,
                                              ORVUnicodeString& targetId);
  // Looks up targetId: S_OK with its source in sourceId; E_FAIL, sourceId untouched, when it is
  // not stored.
  HRESULT LocateOutputElementInVersioningTable(const ORVUnicodeString& targetId, ORVUnicodeString& sourceId);
  // Gives sourceId the target newTargetId. The record of sourceId and the record of
  // currentTargetId both leave the table (one record or two) and one record (sourceId, the date
  // of the record of currentTargetId or "" without one, newTargetId) takes their place; when
  // another record already holds newTargetId, it keeps it. S_OK; E_FAIL when a table is missing
  // or the new record could not be inserted (message as for a store). A new record that would
  // not read back from the table file is kept as a store keeps one.
  HRESULT ReplaceElementFromTable(const ORVUnicodeString& currentTargetId, const ORVUnicodeString& sourceId,
                                  const ORVUnicodeString& newTargetId);
  // Takes out the record of sourceId and the record of targetId (one record or two), from both
  // indexes, and frees them. S_OK, also when neither was stored; E_FAIL without tables.
  // sourceId is left unchanged.
  HRESULT DeleteElementFromTable(const ORVUnicodeString& targetId, ORVUnicodeString& sourceId);
  // needToStore becomes 0 after a lookup that found its element up to date, else 1. S_OK.
  HRESULT NeedToStore(unsigned char& needToStore);
  // Appends the SourceID of every element record, in table order, to list (not cleared first;
  // representation records left out). S_OK when list is not empty afterwards, else E_FAIL.
  HRESULT GetListOFSourceUIDs(ORVListValORVUnicodeString& list);

  // Reads the table file "ORVTemp" + "/" + name + ".txt" ("/" + name + ".txt" when "ORVTemp"
  // is not set) into the table, line by line, each line placed as a store would place it (a
  // later line replaces an earlier one with the same SourceID or TargetID). Lines without two
  // "    " separators, lines holding a NUL byte and lines longer than 1 MiB (1,048,576 bytes,
  // the "\n" not counted) are skipped. exchangeType is read and has no effect: every first
  // field is taken whole.
  //
  // The read starts an exchange, unless one is in progress, which lasts until the end of the
  // next CloseVersioningTable (or CreateInstance, DeleteInstance). The exchange holds the name:
  // one byte of the directory's lock file "velmora.lock", an advisory lock that the system drops
  // when the process ends. While another exchange, in any process, holds the name, the read
  // waits for it, up to 10 seconds, and then reads what it wrote; a wait that gives up answers
  // EBUSY, and the close writes nothing under that name.
  //
  // The file read is not deleted but moved to its recovery name, name + ".txt.recovery" (or,
  // when that name is too long for the system, "velmora-" + 32 hexadecimal digits of a SHA-256 +
  // ".recovery" in the same directory), where it stays until the exchange's close has put a new
  // table in place; so after a process ends at any moment, the next exchange finds the old
  // table or the new one. When there is no table file but a recovery file, whose exchange is
  // gone since nobody else holds the name, the recovery file is read, and stays. A second read
  // of a name in one exchange finds nothing (ENOENT) and changes nothing.
  //
  // Returns 0 when the file was read to its end. Only a regular file with one name is read: a
  // link (ELOOP; on Windows any reparse point), a hard-linked file (EMLINK), a folder, FIFO,
  // socket or device at the path, a file that cannot be opened and a read that fails part-way
  // give a non-zero result at once and leave every file where it is (records read before a
  // failure stay in the table); the close then writes nothing under that name. No file and no
  // recovery file: ENOENT, for a first exchange as for a missing directory (the close's result
  // tells them apart).
  //
  // Besides its result, a read that failed for any reason but "no table yet" sends one message
  // to the exchange report (ORVDataExchangeReport, when it has a report component): the table,
  // the failure and what was kept on disk.
  HRESULT CreateVersioningTable(const ORVUnicodeString& name, ORVUnicodeString& exchangeType);
  // The same read for an exchange type given as a constant or a literal:
  // CreateVersioningTable("model", ORVExchangeTypeIfc).
  HRESULT CreateVersioningTable(const ORVUnicodeString& name, const ORVUnicodeString& exchangeType);
  // Prints "\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = %d \n\n"
  // with the number of records, then writes every element record, in table order, to
  // "ORVTemp" + "/" + name + ".txt" ("E:/" in place of "ORVTemp" when it is not set) or, when
  // perElementFiles is 1, each to its own file "ORVTemp" + "/" + name + SourceID + ".txt".
  // When the process started with "ORVDX_LifecycleWithShapeRep" set, each element line is
  // followed by the lines of its linked representation records, with the date "0000000000".
  // No element record, no file. A record whose own file would not be a plain name in the
  // directory (a SourceID that is empty or holds "/", on Windows "\\", or a NUL) is not written.
  // The table is left unchanged.
  //
  // The close holds the name's lock (waiting as a read does) and writes nothing under a name
  // whose read failed or was refused in this exchange. Each file is written under a new temporary
  // name in its directory, final name + "." + 24 hexadecimal digits + ".tmp", created
  // exclusively (a name already taken is passed over and never opened), put on the disk, and
  // renamed into place once whole; a file that cannot be written, or whose final name the system
  // refuses, is not written, its temporary file deleted and any earlier file left as it was.
  // Per-element files are put on the disk together, each renamed under its own name's lock.
  // Temporary files of this table that an exchange which died left behind are removed; no other
  // file is. Once every file is in place, the recovery files of the names the exchange read are
  // removed, and only those. The exchange then ends. GetLastCloseResult tells how it went; a
  // close that did not answer S_OK also sends one message (GetLastCloseMessage's) to the exchange
  // report (ORVDataExchangeReport, when it has a report component).
  void CloseVersioningTable(const ORVUnicodeString& name, unsigned char perElementFiles);
  // The outcome of the last CloseVersioningTable: S_OK when it wrote every file it had to (also
  // when it had none to write); S_FALSE when the new table is in place but the flush of its
  // folder failed afterwards (in place, but it may not survive a power loss); otherwise a
  // failure, with the severity bit set, that reads the same on every system: an HRESULT built
  // from the Windows system code of the situation (0x80070000 | code): ERROR_DISK_FULL for a
  // full disk, ERROR_WRITE_PROTECT for a read-only folder, ERROR_FILE_NOT_FOUND for a missing
  // folder, ERROR_LOCK_VIOLATION when another exchange held the name, the failure of the name's
  // read in this exchange, E_INVALIDARG for a record whose file would not be a plain name,
  // ERROR_INVALID_DATA for a record kept in memory but left out of the file; E_FAIL without
  // tables. S_OK before the first close of the instance.
  HRESULT GetLastCloseResult() const;
  // The system's error number (errno) of the last close's failure: ENOSPC, EROFS, ENOENT, EBUSY,
  // EINVAL, EILSEQ, ... as this system numbers them; also set with S_FALSE (the flush's). 0 after
  // a close that answered S_OK, and before the first close.
  int GetLastCloseErrno() const;
  // What the last close's failure was, in one line of English: the table and its folder, the
  // failure and what was kept on disk. "" after a close that answered S_OK, and before the first
  // close. Valid until the next close.
  const char* GetLastCloseMessage() const;

  // Takes out the record of sourceId, from both indexes, and frees it: S_OK; S_FALSE when no
  // record has that SourceID; E_FAIL without tables. What NeedToStore reports is unchanged.
  HRESULT RemoveElementBySourceId(const ORVUnicodeString& sourceId);

  // The folder of the table files when "ORVTemp" is not set ("ORVTemp", read at each use, still
  // wins when it is): reads and closes then both use folder + "/" + name + ".txt". An empty text
  // sets none: without "ORVTemp" the read then looks for "/" + name + ".txt", and where the close
  // writes ("E:/" + "/" + name + ".txt") when nothing is there. Process-wide; kept across
  // instances.
  static void SetTableFolder(const ORVUnicodeString& folder);
  // Where each close prints its "Nb ELEMS" count line: standard output until this is called;
  // another stream (stderr, a log file the caller keeps open); null turns the line off.
  // Process-wide; kept across instances.
  static void SetCountLineOutput(std::FILE* stream);

 private:
  friend class velmora::versioning::ElementSourceIds;  // reads the element records' SourceIDs
  friend class ORVVersioningExchange;                  // ends an exchange without a close

  ORVMOVRVersioningMapping();
  ~ORVMOVRVersioningMapping() override;

  // Hash and equality of records by one key, those of the two indexes: the hash is 0xFFFFFFFF
  // for a null record or key, and the comparison answers 1 for equal keys, 0 for different or
  // null keys, -1 for a null record.
  static unsigned int IFCMappingData_GetHashKey_SourceID(void* record);
  static unsigned int IFCMappingData_GetHashKey_TargetID(void* record);
  static int IFCMappingData_Compare_SourceID(void* stored, void* probe);
  static int IFCMappingData_Compare_TargetID(void* stored, void* probe);

  // Frees every record of the tables, each once, and deletes the tables.
  static void DeleteTables();
  // Ends the exchange of table files in progress, if any: its locks are dropped, and what it
  // read is forgotten (recovery files that a close did not remove stay for the next exchange).
  void EndExchange();

  static ORVMOVRVersioningMapping* _Instance;
  // The two indexes over the records, null until the first CreateInstance and after
  // DeleteInstance; they own the records.
  static velmora::versioning::RecordTables* _Tables;
  // The source index (by SourceID) and the target index (by TargetID) of _Tables, under the
  // names by which they are known; null whenever _Tables is.
  static ORVSysSimpleHashTable* pHash_SourceID_ModificationDate;
  static ORVSysSimpleHashTable* pHash_TargetID_SourceID;

  // Handle of the table file being read or written; 0 when none is open.
  unsigned int _FileHandle;
  // -1 nothing known or the last element looked up was not found; 1 it was found outdated;
  // 0 it was found up to date (the only state that refuses a store).
  std::int32_t _StoreState;
  // What the last CloseVersioningTable achieved (GetLastCloseResult).
  HRESULT lastCloseResult_;
  // The exchange of table files in progress (its locks, its reads), from the first read or close
  // to the end of the close; null between exchanges.
  velmora::versioning::TableExchange* exchange_;
};

#endif  // VELMORA_VERSIONING_VERSIONING_MAPPING_H_
