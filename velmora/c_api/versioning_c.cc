// SPDX-License-Identifier: Apache-2.0
// The versioning mapping's C functions: each checks its arguments, then calls the one
// operation of ORVMOVRVersioningMapping it stands for on the singleton.
#include <vector>

#include "velmora/c_api/internal/c_boundary.h"
#include "velmora/platform/runtime/list_values.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/versioning/versioning_mapping.h"

using velmora::c_api::CheckTexts;
using velmora::c_api::CopyOut;
using velmora::c_api::Guarded;

extern "C" {

// Every function below except the delete works on the instance made here; until then GetInstance
// gives null and they answer VELMORA_E_FAIL. Creating again drops the records held so far, so a
// caller that wants them back must read the table file after it.
int32_t velmora_versioning_create(void) {
  return Guarded([] { return ORVMOVRVersioningMapping::CreateInstance() != nullptr ? VELMORA_S_OK : VELMORA_E_FAIL; });
}

void velmora_versioning_delete(void) {
  Guarded([] {
    ORVMOVRVersioningMapping::DeleteInstance();
    // The status only gives Guarded a result to return; it is dropped, as the C function is void.
    return VELMORA_S_OK;
  });
}

int32_t velmora_versioning_read(const char* name, const char* exchange_type) {
  return Guarded([&] {
    // The texts are checked before the table is fetched, so a bad text answers
    // VELMORA_E_INVALIDARG even when there is no table.
    if (CheckTexts({name, exchange_type}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    ORVUnicodeString type(exchange_type);
    // Passed on unchanged, and it can be positive: a missing table file answers the system's error
    // number, so testing for negative values alone would miss it.
    return static_cast<int32_t>(table->CreateVersioningTable(name, type));
  });
}

// Also sets the state that velmora_versioning_need_to_store reports and the next store obeys. With
// S recorded at 2024-02, asking for 2024-01 gives VELMORA_S_OK and no need to store, while 2024-03
// gives VELMORA_S_FALSE and a need to store; both hand out the target.
int32_t velmora_versioning_locate_input(const char* source_id, const char* date, char** target_id) {
  return Guarded([&] {
    if (CheckTexts({source_id, date}) != VELMORA_S_OK || target_id == nullptr) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    ORVUnicodeString target;
    const HRESULT result = table->LocateInputElementInVersioningTable(source_id, date, target);
    if (result != S_OK && result != S_FALSE) return static_cast<int32_t>(result);
    // Copied into a local first, so a failed allocation leaves the caller's pointer as it was. The
    // caller releases the copy with velmora_free.
    char* copy = CopyOut(target);
    if (copy == nullptr) return VELMORA_E_OUTOFMEMORY;
    *target_id = copy;
    // Not a plain VELMORA_S_OK, or the caller could not tell a newer date from a known one.
    return static_cast<int32_t>(result);
  });
}

int32_t velmora_versioning_locate_output(const char* target_id, char** source_id) {
  return Guarded([&] {
    if (CheckTexts({target_id}) != VELMORA_S_OK || source_id == nullptr) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    ORVUnicodeString source;
    const HRESULT result = table->LocateOutputElementInVersioningTable(target_id, source);
    // Unlike the lookup by source, only S_OK hands out a text here.
    if (result != S_OK) return static_cast<int32_t>(result);
    char* copy = CopyOut(source);
    if (copy == nullptr) return VELMORA_E_OUTOFMEMORY;
    *source_id = copy;
    return VELMORA_S_OK;
  });
}

int32_t velmora_versioning_need_to_store(void) {
  return Guarded([] {
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    unsigned char flag = 0;
    const HRESULT result = table->NeedToStore(flag);
    if (result != S_OK) return static_cast<int32_t>(result);
    // 1 and 0 are the answer itself, not VELMORA_S_FALSE and VELMORA_S_OK; failures keep their own
    // codes.
    return flag != 0 ? 1 : 0;
  });
}

// Answers VELMORA_S_FALSE and stores nothing new when the last lookup found the record up to date.
int32_t velmora_versioning_store(const char* source_id, const char* date, const char* target_id) {
  return Guarded([&] {
    if (CheckTexts({source_id, date, target_id}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    return static_cast<int32_t>(table->StoreElementInVersioningTable(source_id, date, target_id));
  });
}

// The current target comes first, before the source, the reverse of the store's order; swapped
// texts would still compile.
int32_t velmora_versioning_replace(const char* current_target_id, const char* source_id, const char* new_target_id) {
  return Guarded([&] {
    if (CheckTexts({current_target_id, source_id, new_target_id}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    return static_cast<int32_t>(table->ReplaceElementFromTable(current_target_id, source_id, new_target_id));
  });
}

// Removing a record that is already gone still answers VELMORA_S_OK.
int32_t velmora_versioning_remove(const char* target_id, const char* source_id) {
  return Guarded([&] {
    if (CheckTexts({target_id, source_id}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    ORVUnicodeString source(source_id);
    return static_cast<int32_t>(table->DeleteElementFromTable(target_id, source));
  });
}

int32_t velmora_versioning_source_ids(char*** ids, int32_t* count) {
  return Guarded([&] {
    if (ids == nullptr || count == nullptr) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    ORVListValORVUnicodeString list;
    // A table with no source to list counts as a failure, and only this failure clears both out
    // arguments; the other ones leave them untouched.
    if (table->GetListOFSourceUIDs(list) != S_OK) {
      *ids = nullptr;
      *count = 0;
      return VELMORA_E_FAIL;
    }
    // Holds pointers to the characters of the strings in list, so list must stay alive and
    // unchanged until CopyOut has run.
    std::vector<const char*> texts;
    texts.reserve(static_cast<std::size_t>(list.Size()));
    // The list counts from 1, so its last element is at Size().
    for (int i = 1; i <= list.Size(); ++i) texts.push_back(list[i].ConvertToChar());
    // The array and its texts share one allocation, which a single velmora_free releases.
    char** block = CopyOut(texts);
    if (block == nullptr) return VELMORA_E_OUTOFMEMORY;
    *ids = block;
    *count = static_cast<int32_t>(texts.size());
    return VELMORA_S_OK;
  });
}

}  // extern "C"

extern "C" int32_t velmora_versioning_close(const char* name, int32_t per_element) {
  return Guarded([&] {
    if (CheckTexts({name}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::GetInstance();
    if (table == nullptr) return VELMORA_E_FAIL;
    // Only 1 selects a file per element; narrowing first would let 257 select it too.
    const unsigned char perElementFiles = per_element == 1 ? 1 : 0;
    // The outcome is fetched separately, so nothing may close the table again between these two
    // calls. The instance and its records remain afterwards, until a delete or a new create.
    table->CloseVersioningTable(name, perElementFiles);
    return static_cast<int32_t>(table->GetLastCloseResult());
  });
}
