// SPDX-License-Identifier: Apache-2.0
// LocateElembyOstraID's construction and destruction, and its hash and comparison by key text.
#include "velmora/mapping/located_element.h"

LocateElembyOstraID::LocateElembyOstraID() : PrimaryIDs(0), SecondaryIDs(0), Object(nullptr) {}

LocateElembyOstraID::~LocateElembyOstraID() {
  // Each handle releases its object once, first to last; Object and Objects are never followed.
  // The storage and the other members go with the members.
  for (ORVBaseUnknown_var& handle : Handles) handle = static_cast<ORVBaseUnknown*>(nullptr);
}

unsigned int LocateElembyOstraID_GetHashKey_InputID(LocateElembyOstraID* record) {
  return record == nullptr ? 0u : record->InputID.ComputeHashKey();
}

int LocateElembyOstraID_Compare_InputID(LocateElembyOstraID* first, LocateElembyOstraID* second) {
  if (first == nullptr || second == nullptr) return 1;
  return first->InputID != second->InputID ? 1 : 0;
}
