// SPDX-License-Identifier: Apache-2.0
// The versioning table file's two members: reading the file into the table at the start of an
// exchange, writing the table back at its end, and what the last close achieved.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "velmora/versioning/internal/exchange_results.h"
#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/internal/table_file_io.h"
#include "velmora/versioning/records/record_tables.h"
#include "velmora/versioning/versioning_mapping.h"

using velmora::versioning::CloseFacts;
using velmora::versioning::CloseOutcome;
using velmora::versioning::LoggedOperation;
using velmora::versioning::NoteClose;
using velmora::versioning::NoteCloseWithoutTable;
using velmora::versioning::NoteRead;
using velmora::versioning::PrintCountLine;
using velmora::versioning::ReadTable;
using velmora::versioning::RecordTables;
using velmora::versioning::RemoveFilesRead;
using velmora::versioning::TableExchange;
using velmora::versioning::WritePerElementFiles;
using velmora::versioning::WriteSingleTable;

HRESULT ORVMOVRVersioningMapping::CreateVersioningTable(const ORVUnicodeString& name, ORVUnicodeString& exchangeType) {
  // Every first field is taken whole, for "MOVR_DSP_IFC" and "MOVR_DSP_STEP" as for any other
  // exchange type, so the type changes nothing.
  static_cast<void>(exchangeType);
  _FileHandle = 0;
  HRESULT result = E_FAIL;
  // An allocation that fails anywhere fails the read; the file stays where it is.
  try {
    result = ReadTable(name.ConvertToChar(), _Tables, Exchange());
  } catch (...) {
  }
  // A read sized for a large file gives the tables new indexes: the names they are known by
  // follow them.
  if (_Tables != nullptr) {
    pHash_SourceID_ModificationDate = &_Tables->Source();
    pHash_TargetID_SourceID = &_Tables->Target();
  }
  return NoteRead(name.ConvertToChar(), result);
}

void ORVMOVRVersioningMapping::CloseVersioningTable(const ORVUnicodeString& name, unsigned char perElementFiles) {
  _FileHandle = 0;
  if (_Tables == nullptr) {
    // No tables (their construction failed): nothing could be written.
    EndExchange();
    lastCloseResult_ = NoteCloseWithoutTable(name.ConvertToChar());
    return;
  }
  const RecordTables& tables = *_Tables;
  PrintCountLine(tables.Size());
  CloseOutcome outcome;
  try {
    // An exchange that did nothing before its close has no operations to keep.
    if (exchange_ == nullptr) exchange_ = std::make_unique<TableExchange>();
    TableExchange& exchange = *exchange_;
    if (perElementFiles == 1) {
      WritePerElementFiles(name.ConvertToChar(), tables, exchange, outcome);
    } else {
      WriteSingleTable(name.ConvertToChar(), tables, exchange, outcome);
    }
    // The files read are in the new files now: those still as they were read go.
    if (outcome.inPlace) RemoveFilesRead(exchange);
  } catch (...) {
    outcome.NotInPlace(ENOMEM);  // an allocation failed; what was not renamed into place is not written
  }
  EndExchange();
  lastCloseResult_ = NoteClose(name.ConvertToChar(),
                               CloseFacts{outcome.failure, outcome.inPlace, outcome.inPlace && outcome.unflushed});
}

HRESULT ORVMOVRVersioningMapping::GetLastCloseResult() const { return lastCloseResult_; }

TableExchange& ORVMOVRVersioningMapping::Exchange() {
  if (exchange_ != nullptr) return *exchange_;
  auto exchange = std::make_unique<TableExchange>();
  // Records already in memory when the exchange starts (a close without CreateInstance before
  // it) are where its operations start from.
  if (_Tables != nullptr) {
    const int size = _Tables->Size();
    for (int i = 0; i < size; ++i) {
      exchange->LogStored(const_cast<IFCMappingData*>(_Tables->At(i)));
    }
  }
  exchange_ = std::move(exchange);
  return *exchange_;
}

void ORVMOVRVersioningMapping::EndExchange() { exchange_.reset(); }
