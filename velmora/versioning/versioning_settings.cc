// SPDX-License-Identifier: Apache-2.0
// The versioning singleton's members around its exchanges: what the last close told, the read
// with a constant exchange type, and the process-wide settings (the table folder, the count
// line's stream).
#include "velmora/versioning/internal/exchange_results.h"
#include "velmora/versioning/internal/table_paths.h"
#include "velmora/versioning/versioning_mapping.h"

int ORVMOVRVersioningMapping::GetLastCloseErrno() const { return velmora::versioning::LastCloseErrno(); }

const char* ORVMOVRVersioningMapping::GetLastCloseMessage() const { return velmora::versioning::LastCloseMessage(); }

HRESULT ORVMOVRVersioningMapping::CreateVersioningTable(const ORVUnicodeString& name,
                                                        const ORVUnicodeString& exchangeType) {
  // The type is only read: a copy lets the contract's member take it. A copy that fails fails
  // the read as any allocation does.
  try {
    ORVUnicodeString type(exchangeType);
    return CreateVersioningTable(name, type);
  } catch (...) {
    return E_FAIL;
  }
}

void ORVMOVRVersioningMapping::SetTableFolder(const ORVUnicodeString& folder) {
  try {
    velmora::versioning::ConfiguredTableFolder() = folder.ConvertToChar();
  } catch (...) {
    // No memory for the text: no folder rather than a part of one.
    velmora::versioning::ConfiguredTableFolder().clear();
  }
}

void ORVMOVRVersioningMapping::SetCountLineOutput(std::FILE* stream) { velmora::versioning::SetCountLine(stream); }
