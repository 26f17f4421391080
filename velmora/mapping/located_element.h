// SPDX-License-Identifier: Apache-2.0
// LocateElembyOstraID, the record of what a converter located for one input identifier, and the
// two functions by which hash tables of such records hash and compare them by their key text.
#ifndef VELMORA_MAPPING_LOCATED_ELEMENT_H_
#define VELMORA_MAPPING_LOCATED_ELEMENT_H_

#include <vector>

#include "velmora/binding/export.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/unicode_string.h"

// What was located for one input identifier. A plain record: callers read and write the members
// directly. It owns its text, its two lists and the references held by Handles; it never frees
// or releases what Object and Objects point to, which must outlive their use through the record.
class VELMORA_API LocateElembyOstraID {
 public:
  // Every member empty: no text, two empty lists, a null Object, no Objects and no Handles.
  LocateElembyOstraID();
  // Releases each handle of Handles exactly once; leaves the objects of Object and Objects alone.
  ~LocateElembyOstraID();

  // The key: the decimal text of the input identifier (or of a neutral fibre identifier).
  ORVUnicodeString InputID;
  // First list of identifiers located for the key; a locate by lists succeeds only when it is
  // not empty.
  ORVRawCollint PrimaryIDs;
  // Second list of identifiers, optional.
  ORVRawCollint SecondaryIDs;
  // One object stored for the key; not owned, no reference taken.
  void* Object;
  // Objects stored for the key, in the order given, null entries kept; not owned.
  std::vector<void*> Objects;
  // Handles that callers attach to the record; each owns one reference on its object.
  std::vector<ORVBaseUnknown_var> Handles;
};

// The hash of a record by its key text: the text's ComputeHashKey, 0 for a null record. Equal
// texts hash the same.
VELMORA_API unsigned int LocateElembyOstraID_GetHashKey_InputID(LocateElembyOstraID* record);

// 0 when both records carry the same key text, byte for byte ("12" and "012" differ); 1 when
// the texts differ or either record is null. 0 means equal, as hash tables expect.
VELMORA_API int LocateElembyOstraID_Compare_InputID(LocateElembyOstraID* first, LocateElembyOstraID* second);

#endif  // VELMORA_MAPPING_LOCATED_ELEMENT_H_
