// The versioning table's record: construction and freeing of its three strings.
#include "velmora/versioning/internal/ifc_mapping_data.h"

#include <utility>

IFCMappingData::IFCMappingData() : SourceID(nullptr), ModificationDate(nullptr), TargetID(nullptr) {}

// Delegating first makes the record whole before any allocation, so if one of them throws the
// destructor frees those already made.
IFCMappingData::IFCMappingData(ORVUnicodeString sourceId, ORVUnicodeString modificationDate,
                               ORVUnicodeString targetId)
    : IFCMappingData() {
  SourceID = new ORVUnicodeString(std::move(sourceId));
  ModificationDate = new ORVUnicodeString(std::move(modificationDate));
  TargetID = new ORVUnicodeString(std::move(targetId));
}

IFCMappingData::~IFCMappingData() {
  delete SourceID;
  delete ModificationDate;
  delete TargetID;
}
