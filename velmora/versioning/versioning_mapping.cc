// The versioning singleton: its life, its two indexes and the operations on records. The table
// file's reader and writer are in versioning_table_file.cc.
#include "velmora/versioning/versioning_mapping.h"

#include "velmora/binding/private/meta_builders.h"
#include "velmora/versioning/internal/record_tables.h"

using velmora::versioning::Discard;
using velmora::versioning::Find;
using velmora::versioning::HoldsRecord;
using velmora::versioning::IsRepresentationId;
using velmora::versioning::KeyProbe;
using velmora::versioning::PlaceRecord;
using velmora::versioning::PlacingForm;
using velmora::versioning::Unlink;

VELMORA_DEFINE_CLASS_IDENTITY(ORVMOVRVersioningMapping)

ORVMOVRVersioningMapping* ORVMOVRVersioningMapping::_Instance = nullptr;
ORVSysSimpleHashTable* ORVMOVRVersioningMapping::pHash_SourceID_ModificationDate = nullptr;
ORVSysSimpleHashTable* ORVMOVRVersioningMapping::pHash_TargetID_SourceID = nullptr;

namespace {

// The store states.
constexpr std::int32_t kStateUnknown = -1;
constexpr std::int32_t kStateUpToDate = 0;
constexpr std::int32_t kStateOutdated = 1;

// Hash and equality by the key that key picks out of a record, written once for both indexes.
template <ORVUnicodeString* IFCMappingData::*key>
unsigned int HashBy(void* element) {
  const auto* record = static_cast<const IFCMappingData*>(element);
  if (record == nullptr || record->*key == nullptr) return 0xFFFFFFFFu;
  return (record->*key)->ComputeHashKey();
}

template <ORVUnicodeString* IFCMappingData::*key>
int CompareBy(void* stored, void* probe) {
  const auto* first = static_cast<const IFCMappingData*>(stored);
  const auto* second = static_cast<const IFCMappingData*>(probe);
  if (first == nullptr || second == nullptr) return -1;
  if (first->*key == nullptr || second->*key == nullptr) return 0;
  return (first->*key)->Compare(*(second->*key)) == 2 ? 1 : 0;
}

}  // namespace

unsigned int ORVMOVRVersioningMapping::IFCMappingData_GetHashKey_SourceID(void* record) {
  return HashBy<&IFCMappingData::SourceID>(record);
}
unsigned int ORVMOVRVersioningMapping::IFCMappingData_GetHashKey_TargetID(void* record) {
  return HashBy<&IFCMappingData::TargetID>(record);
}
int ORVMOVRVersioningMapping::IFCMappingData_Compare_SourceID(void* stored, void* probe) {
  return CompareBy<&IFCMappingData::SourceID>(stored, probe);
}
int ORVMOVRVersioningMapping::IFCMappingData_Compare_TargetID(void* stored, void* probe) {
  return CompareBy<&IFCMappingData::TargetID>(stored, probe);
}

ORVMOVRVersioningMapping::ORVMOVRVersioningMapping() : _FileHandle(0), _StoreState(kStateUnknown) {}

ORVMOVRVersioningMapping::~ORVMOVRVersioningMapping() {
  DeleteTables();
  // Released rather than deleted through DeleteInstance: GetInstance must not answer a
  // destroyed object.
  if (_Instance == this) _Instance = nullptr;
}

void ORVMOVRVersioningMapping::DeleteTables() {
  velmora::versioning::FreeAllRecords(pHash_SourceID_ModificationDate, pHash_TargetID_SourceID);
  delete pHash_SourceID_ModificationDate;
  pHash_SourceID_ModificationDate = nullptr;
  delete pHash_TargetID_SourceID;
  pHash_TargetID_SourceID = nullptr;
}

ORVMOVRVersioningMapping* ORVMOVRVersioningMapping::CreateInstance() {
  if (_Instance == nullptr) _Instance = new ORVMOVRVersioningMapping;
  DeleteTables();
  pHash_SourceID_ModificationDate =
      new ORVSysSimpleHashTable(0, IFCMappingData_GetHashKey_SourceID, IFCMappingData_Compare_SourceID);
  pHash_TargetID_SourceID =
      new ORVSysSimpleHashTable(0, IFCMappingData_GetHashKey_TargetID, IFCMappingData_Compare_TargetID);
  return _Instance;
}

ORVMOVRVersioningMapping* ORVMOVRVersioningMapping::GetInstance() { return _Instance; }

void ORVMOVRVersioningMapping::DeleteInstance() {
  ORVMOVRVersioningMapping* instance = _Instance;
  _Instance = nullptr;
  delete instance;
}

HRESULT ORVMOVRVersioningMapping::StoreElementInVersioningTable(const ORVUnicodeString& sourceId,
                                                                const ORVUnicodeString& modificationDate,
                                                                const ORVUnicodeString& targetId) {
  if (_StoreState == kStateUpToDate) return S_FALSE;
  return PlaceRecord(pHash_SourceID_ModificationDate, pHash_TargetID_SourceID,
                     new IFCMappingData(sourceId, modificationDate, targetId), PlacingForm::kStore);
}

HRESULT ORVMOVRVersioningMapping::LocateInputElementInVersioningTable(const ORVUnicodeString& sourceId,
                                                                      const ORVUnicodeString& currentDate,
                                                                      ORVUnicodeString& targetId) {
  // Decided before targetId is written: the caller may pass one string for both.
  const bool representation = IsRepresentationId(sourceId);
  HRESULT result = E_FAIL;
  std::int32_t state = kStateUnknown;
  KeyProbe probe = KeyProbe::BySource(sourceId);
  const IFCMappingData* record = Find(pHash_SourceID_ModificationDate, probe);
  if (record != nullptr) {
    targetId = *record->TargetID;
    const bool outdated = *record->ModificationDate < currentDate;
    result = outdated ? S_FALSE : S_OK;
    state = outdated ? kStateOutdated : kStateUpToDate;
  }
  // The store state follows element records only.
  if (!representation) _StoreState = state;
  return result;
}

HRESULT ORVMOVRVersioningMapping::LocateOutputElementInVersioningTable(const ORVUnicodeString& targetId,
                                                                       ORVUnicodeString& sourceId) {
  KeyProbe probe = KeyProbe::ByTarget(targetId);
  const IFCMappingData* record = Find(pHash_TargetID_SourceID, probe);
  if (record == nullptr) return E_FAIL;
  sourceId = *record->SourceID;
  return S_OK;
}

HRESULT ORVMOVRVersioningMapping::ReplaceElementFromTable(const ORVUnicodeString& currentTargetId,
                                                          const ORVUnicodeString& sourceId,
                                                          const ORVUnicodeString& newTargetId) {
  ORVSysSimpleHashTable* source = pHash_SourceID_ModificationDate;
  ORVSysSimpleHashTable* target = pHash_TargetID_SourceID;
  if (source == nullptr || target == nullptr) return E_FAIL;
  KeyProbe bySource = KeyProbe::BySource(sourceId);
  KeyProbe byTarget = KeyProbe::ByTarget(currentTargetId);
  IFCMappingData* ofSource = Find(source, bySource);
  IFCMappingData* ofTarget = Find(target, byTarget);
  // Both records leave both indexes, so neither index keeps a record freed below.
  Unlink(source, target, ofSource);
  Unlink(source, target, ofTarget);
  const ORVUnicodeString date = ofTarget != nullptr ? *ofTarget->ModificationDate : ORVUnicodeString();
  if (ofSource != ofTarget) delete ofSource;
  delete ofTarget;

  auto* record = new IFCMappingData(sourceId, date, newTargetId);
  // An index that already holds the new record's key keeps its record; the new one goes without.
  int inserted = source->Insert(record);
  if (inserted != -1) inserted = target->Insert(record);
  if (inserted == -1) velmora::versioning::ReportInsertFailed();
  if (!HoldsRecord(source, record) && !HoldsRecord(target, record)) delete record;
  return inserted == -1 ? E_FAIL : S_OK;
}

HRESULT ORVMOVRVersioningMapping::DeleteElementFromTable(const ORVUnicodeString& targetId,
                                                         ORVUnicodeString& sourceId) {
  ORVSysSimpleHashTable* source = pHash_SourceID_ModificationDate;
  ORVSysSimpleHashTable* target = pHash_TargetID_SourceID;
  if (source == nullptr && target == nullptr) return E_FAIL;
  KeyProbe bySource = KeyProbe::BySource(sourceId);
  KeyProbe byTarget = KeyProbe::ByTarget(targetId);
  IFCMappingData* ofSource = Find(source, bySource);
  IFCMappingData* ofTarget = Find(target, byTarget);
  Discard(source, target, ofSource);
  if (ofTarget != ofSource) Discard(source, target, ofTarget);
  return S_OK;
}

HRESULT ORVMOVRVersioningMapping::NeedToStore(unsigned char& needToStore) {
  needToStore = _StoreState != kStateUpToDate ? 1 : 0;
  return S_OK;
}

HRESULT ORVMOVRVersioningMapping::GetListOFSourceUIDs(ORVListValORVUnicodeString& list) {
  const ORVSysSimpleHashTable* source = pHash_SourceID_ModificationDate;
  if (source == nullptr) return E_FAIL;
  const int size = source->Size();
  for (int i = 0; i < size; ++i) {
    const auto* record = static_cast<const IFCMappingData*>(source->Get(i));
    if (!IsRepresentationId(*record->SourceID)) list.Append(*record->SourceID);
  }
  return list.Size() > 0 ? S_OK : E_FAIL;
}
