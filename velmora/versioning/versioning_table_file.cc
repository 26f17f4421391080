// SPDX-License-Identifier: Apache-2.0
// The versioning table file's two members: reading the file into the table at the start of an
// exchange, writing the table back at its end, and what the last close achieved.
#include <cerrno>
#include <cstdio>
#include <string>

#include "velmora/versioning/internal/exchange_results.h"
#include "velmora/versioning/internal/record_tables.h"
#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/internal/table_file_io.h"
#include "velmora/versioning/versioning_mapping.h"

using velmora::versioning::CloseFacts;
using velmora::versioning::CloseOutcome;
using velmora::versioning::NoteClose;
using velmora::versioning::NoteCloseWithoutTable;
using velmora::versioning::NoteRead;
using velmora::versioning::PrintCountLine;
using velmora::versioning::ReadTable;
using velmora::versioning::RecordTables;
using velmora::versioning::RemoveRecovery;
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
    if (exchange_ == nullptr) exchange_ = new TableExchange;
    result = ReadTable(name.ConvertToChar(), _Tables, *exchange_);
  } catch (...) {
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
    if (exchange_ == nullptr) exchange_ = new TableExchange;
    if (perElementFiles == 1) {
      WritePerElementFiles(name.ConvertToChar(), tables, *exchange_, outcome);
    } else {
      WriteSingleTable(name.ConvertToChar(), tables, *exchange_, outcome);
    }
    // The tables read are in the new files now: their recovery files go, while the exchange
    // still holds their names.
    if (outcome.complete) {
      for (const std::string& path : exchange_->PathsRead()) RemoveRecovery(path);
    }
  } catch (...) {
    outcome.Incomplete(ENOMEM);  // an allocation failed; what was not renamed into place is gone
  }
  EndExchange();
  lastCloseResult_ = NoteClose(name.ConvertToChar(), CloseFacts{outcome.failure, outcome.complete, false});
}

HRESULT ORVMOVRVersioningMapping::GetLastCloseResult() const { return lastCloseResult_; }

void ORVMOVRVersioningMapping::EndExchange() {
  delete exchange_;
  exchange_ = nullptr;
}
