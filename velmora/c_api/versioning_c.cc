// SPDX-License-Identifier: Apache-2.0
// The versioning mapping's C functions: each checks its arguments, then calls the one
// operation of ORVMOVRVersioningMapping it stands for on the singleton.
#include <cstdio>
#include <vector>

#include "velmora/c_api/internal/c_boundary.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/versioning/private/element_source_ids.h"
#include "velmora/versioning/private/exchange_results.h"
#include "velmora/versioning/versioning_mapping.h"

using velmora::c_api::CheckTexts;
using velmora::c_api::CopyOut;
using velmora::c_api::Failed;
using velmora::c_api::Guarded;
using velmora::c_api::NoTable;
using velmora::c_api::RecordFailure;
using velmora::versioning::LastReadResult;
using velmora::versioning::ReadKind;
using velmora::versioning::ReadResult;

extern "C" {

// Comes before the calls that work on the table: each of those asks GetInstance() for the
// singleton and answers NoTable() when it gets null. Only the folder and count line setters below,
// which call static functions, do without that check.
int32_t VELMORA_CALL velmora_versioning_create(void) {
  return Guarded("velmora_versioning_create", [] {
    // A null instance is the one failure told apart here, and it is answered as out of memory.
    return ORVMOVRVersioningMapping::CreateInstance() != nullptr ? VELMORA_S_OK : VELMORA_E_OUTOFMEMORY;
  });
}

void VELMORA_CALL velmora_versioning_delete(void) {
  // The lambda still returns a status, as the other bodies do, but the function is void, so the
  // caller learns nothing of a failure.
  Guarded("velmora_versioning_delete", [] {
    ORVMOVRVersioningMapping::DeleteInstance();
    return VELMORA_S_OK;
  });
}

int32_t VELMORA_CALL velmora_versioning_read(const char* name, const char* exchange_type) {
  return Guarded("velmora_versioning_read", [&] {
    if (CheckTexts({name, exchange_type}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    const ORVUnicodeString type(exchange_type);
    table->CreateVersioningTable(name, type);
    // CreateVersioningTable's outcome is taken from LastReadResult(), so this must directly follow
    // the call, before another read can replace it.
    const ReadResult read = LastReadResult();
    // Only kFailed leaves a message and errno behind. The result code is returned for every kind,
    // so a caller can get a code other than S_OK with no new message recorded.
    if (read.kind == ReadKind::kFailed) RecordFailure(read.message, read.systemErrno);
    // All returns of a lambda without a declared return type must deduce one type, hence the cast
    // to int32_t here and in the functions below.
    return static_cast<int32_t>(read.result);
  });
}

int32_t VELMORA_CALL velmora_versioning_locate_input(const char* source_id, const char* date, char** target_id) {
  return Guarded("velmora_versioning_locate_input", [&] {
    if (CheckTexts({source_id, date}) != VELMORA_S_OK || target_id == nullptr) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    ORVUnicodeString target;
    const HRESULT result = table->LocateInputElementInVersioningTable(source_id, date, target);
    // S_FALSE counts as found: the target is copied out and S_FALSE itself is returned, so a
    // caller that accepts only S_OK would miss a filled target_id.
    if (result != S_OK && result != S_FALSE) return Failed(VELMORA_E_FAIL, "the source id is not in the table");
    // The copy is checked before target_id is written, so on every failure path the caller's
    // pointer keeps its old value.
    char* copy = CopyOut(target);
    if (copy == nullptr) return VELMORA_E_OUTOFMEMORY;
    *target_id = copy;
    return static_cast<int32_t>(result);
  });
}

int32_t VELMORA_CALL velmora_versioning_locate_output(const char* target_id, char** source_id) {
  return Guarded("velmora_versioning_locate_output", [&] {
    if (CheckTexts({target_id}) != VELMORA_S_OK || source_id == nullptr) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    ORVUnicodeString source;
    const HRESULT result = table->LocateOutputElementInVersioningTable(target_id, source);
    // Stricter than velmora_versioning_locate_input: here S_FALSE is a failure too, and source_id
    // stays untouched.
    if (result != S_OK) return Failed(VELMORA_E_FAIL, "the target id is not in the table");
    char* copy = CopyOut(source);
    if (copy == nullptr) return VELMORA_E_OUTOFMEMORY;
    *source_id = copy;
    return VELMORA_S_OK;
  });
}

// Answers a value rather than a plain status: 1 when the flag is set, 0 when it is not, otherwise
// the HRESULT of the failed query. A 0 therefore means no need to store, not merely that the call
// worked.
int32_t VELMORA_CALL velmora_versioning_need_to_store(void) {
  return Guarded("velmora_versioning_need_to_store", [] {
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    unsigned char flag = 0;
    const HRESULT result = table->NeedToStore(flag);
    if (result != S_OK) return static_cast<int32_t>(result);
    // Any nonzero flag becomes 1, so a flag of 4 is still answered as 1.
    return flag != 0 ? 1 : 0;
  });
}

int32_t VELMORA_CALL velmora_versioning_store(const char* source_id, const char* date, const char* target_id) {
  return Guarded("velmora_versioning_store", [&] {
    if (CheckTexts({source_id, date, target_id}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    // The table's own result goes back unchanged, with no message recorded here.
    return static_cast<int32_t>(table->StoreElementInVersioningTable(source_id, date, target_id));
  });
}

// The order is current target, source, new target, while store takes source, date, target. All are
// plain char pointers, so swapped arguments compile without complaint.
int32_t VELMORA_CALL velmora_versioning_replace(const char* current_target_id, const char* source_id,
                                                const char* new_target_id) {
  return Guarded("velmora_versioning_replace", [&] {
    if (CheckTexts({current_target_id, source_id, new_target_id}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    return static_cast<int32_t>(table->ReplaceElementFromTable(current_target_id, source_id, new_target_id));
  });
}

// The target comes first and the source second, the reverse of store.
int32_t VELMORA_CALL velmora_versioning_remove(const char* target_id, const char* source_id) {
  return Guarded("velmora_versioning_remove", [&] {
    if (CheckTexts({target_id, source_id}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    ORVUnicodeString source(source_id);
    return static_cast<int32_t>(table->DeleteElementFromTable(target_id, source));
  });
}

int32_t VELMORA_CALL velmora_versioning_source_ids(char*** ids, int32_t* count) {
  return Guarded("velmora_versioning_source_ids", [&] {
    if (ids == nullptr || count == nullptr) return VELMORA_E_INVALIDARG;
    // The instance is only tested, since Collect is called without it. This keeps a missing table
    // distinct from a table without element records.
    if (ORVMOVRVersioningMapping::GetInstance() == nullptr) return NoTable();
    // The records' own texts, as GetListOFSourceUIDs lists them, copied out below.
    std::vector<const char*> texts;
    // A failed collection and an empty one get the same answer. This is the only failure that
    // resets the outputs, to null and 0; the other error returns leave both as they were.
    if (!velmora::versioning::ElementSourceIds::Collect(texts) || texts.empty()) {
      *ids = nullptr;
      *count = 0;
      return Failed(VELMORA_E_FAIL, "the table holds no element record");
    }
    // The vector holds only pointers and ends with this call, so the caller is given a copied
    // block. Both outputs are set only once that block exists, so ids and count always change
    // together.
    char** block = CopyOut(texts);
    if (block == nullptr) return VELMORA_E_OUTOFMEMORY;
    *ids = block;
    *count = static_cast<int32_t>(texts.size());
    return VELMORA_S_OK;
  });
}

}  // extern "C"

extern "C" int32_t VELMORA_CALL velmora_versioning_close(const char* name, int32_t per_element) {
  return Guarded("velmora_versioning_close", [&] {
    if (CheckTexts({name}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return NoTable();
    // Only 1 selects a file per element; narrowing first would let 257 select it too.
    const unsigned char perElementFiles = per_element == 1 ? 1 : 0;
    table->CloseVersioningTable(name, perElementFiles);
    // The outcome is read from the table after the close, so the singleton must outlive
    // CloseVersioningTable.
    const HRESULT result = table->GetLastCloseResult();
    // Every result but S_OK is recorded, S_FALSE included, unlike read, which goes by the kind.
    if (result != S_OK) RecordFailure(table->GetLastCloseMessage(), table->GetLastCloseErrno());
    return static_cast<int32_t>(result);
  });
}

extern "C" int32_t VELMORA_CALL velmora_versioning_set_folder(const char* folder) {
  return Guarded("velmora_versioning_set_folder", [&] {
    // Null is allowed here and becomes an empty text below. It is tested first so that CheckTexts
    // sees only a folder that was given.
    if (folder != nullptr && CheckTexts({folder}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping::SetTableFolder(folder != nullptr ? folder : "");
    return VELMORA_S_OK;
  });
}

extern "C" int32_t VELMORA_CALL velmora_versioning_set_count_line(int32_t where) {
  return Guarded("velmora_versioning_set_count_line", [&] {
    // Each constant is matched by name, and an unknown value returns before any setter runs, so
    // the earlier output stays in force.
    switch (where) {
      case VELMORA_COUNT_LINE_OFF:
        ORVMOVRVersioningMapping::SetCountLineOutput(nullptr);
        return VELMORA_S_OK;
      case VELMORA_COUNT_LINE_STDOUT:
        ORVMOVRVersioningMapping::SetCountLineOutput(stdout);
        return VELMORA_S_OK;
      case VELMORA_COUNT_LINE_STDERR:
        ORVMOVRVersioningMapping::SetCountLineOutput(stderr);
        return VELMORA_S_OK;
      default:
        return Failed(VELMORA_E_INVALIDARG, "where is none of VELMORA_COUNT_LINE_OFF, _STDOUT and _STDERR");
    }
  });
}
