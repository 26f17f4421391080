// IFCMappingData (private to the module): one record of the versioning table, tying a source element's identifier and
// its modification date to the identifier of the target object made from it.
#ifndef VELMORA_VERSIONING_INTERNAL_IFC_MAPPING_DATA_H_
#define VELMORA_VERSIONING_INTERNAL_IFC_MAPPING_DATA_H_

#include "velmora/platform/system/unicode_string.h"

// A record that owns its three strings, each allocated on its own. Records live on the heap
// and are held by pointer in the versioning table's two indexes, which share one record; the
// table frees each of them once. A record whose SourceID contains "REP:" is a representation
// record, every other one an element record.
struct IFCMappingData {
  // A record with no strings: a probe whose fields the caller points at borrowed strings and
  // resets to null before it goes away.
  IFCMappingData();
  // A record owning the three texts given.
  IFCMappingData(ORVUnicodeString sourceId, ORVUnicodeString modificationDate, ORVUnicodeString targetId);
  // Frees the strings that are not null.
  ~IFCMappingData();
  IFCMappingData(const IFCMappingData&) = delete;
  IFCMappingData& operator=(const IFCMappingData&) = delete;

  // Identifier of the source element; key of the source index.
  ORVUnicodeString* SourceID;
  // Modification date of the source element when the record was stored, compared as text.
  ORVUnicodeString* ModificationDate;
  // Identifier of the target object; key of the target index.
  ORVUnicodeString* TargetID;
};

#endif  // VELMORA_VERSIONING_INTERNAL_IFC_MAPPING_DATA_H_
