// SPDX-License-Identifier: Apache-2.0
// ORVDXApplicativeDataMapping: its identity, singleton, life, neutral fibres, old identifiers
// and complete-table flag. The stores of input identifiers are in
// applicative_data_mapping_store.cc, the locates and whole-table queries in
// applicative_data_mapping_locate.cc.
#include "velmora/mapping/applicative_data_mapping.h"

#include <initializer_list>

#include "velmora/binding/private/meta_builders.h"
#include "velmora/mapping/internal/record_store.h"

using velmora::mapping::DeleteMappingTable;
using velmora::mapping::FindOrAddRecord;
using velmora::mapping::FindRecord;
using velmora::mapping::RecordCount;

VELMORA_DEFINE_CLASS_IDENTITY(ORVDXApplicativeDataMapping)

ORVDXApplicativeDataMapping* ORVDXApplicativeDataMapping::_Instance = nullptr;

ORVDXApplicativeDataMapping* ORVDXApplicativeDataMapping::CreateInstance() {
  if (_Instance == nullptr) _Instance = new ORVDXApplicativeDataMapping;
  return _Instance;
}

ORVDXApplicativeDataMapping* ORVDXApplicativeDataMapping::GetInstance() { return _Instance; }

void ORVDXApplicativeDataMapping::DeleteInstance() {
  // Cleared first, so that GetInstance never answers a mapping that is being destroyed.
  ORVDXApplicativeDataMapping* instance = _Instance;
  _Instance = nullptr;
  delete instance;
}

ORVDXApplicativeDataMapping::ORVDXApplicativeDataMapping()
    : _InputIDTable(nullptr), _NeutralFiberTable(nullptr), _CompleteTable(0) {}

ORVDXApplicativeDataMapping::~ORVDXApplicativeDataMapping() {
  // Each table frees its records from their pool, in the order they were made, then itself.
  for (ORVHashTabLocateElembyOstraID** table : {&_InputIDTable, &_NeutralFiberTable}) {
    DeleteMappingTable(*table);
    *table = nullptr;
  }
}

HRESULT ORVDXApplicativeDataMapping::StoreNeutralFiberID(int neutralFiberId) {
  bool added = false;
  FindOrAddRecord(_NeutralFiberTable, neutralFiberId, added);
  return added ? S_OK : E_FAIL;
}

HRESULT ORVDXApplicativeDataMapping::LocateNeutralFiberID(int neutralFiberId) const {
  return FindRecord(_NeutralFiberTable, neutralFiberId) != nullptr ? S_OK : E_FAIL;
}

HRESULT ORVDXApplicativeDataMapping::IsNeutralFiberMappingAvailable() const {
  return RecordCount(_NeutralFiberTable) > 0 ? S_OK : E_FAIL;
}

HRESULT ORVDXApplicativeDataMapping::AddOldIdOfModifiedEntity(int entity, int oldId) {
  _OldIDs[entity] = oldId;
  ORVRawCollint* noList = nullptr;
  StoreInputID(entity, noList, noList);
  return S_OK;
}

int ORVDXApplicativeDataMapping::GetCorrespondingOldId(int id) const {
  const auto found = _OldIDs.find(id);
  return found != _OldIDs.end() ? found->second : 0;
}

unsigned char ORVDXApplicativeDataMapping::GetCompleteTable() const { return _CompleteTable; }

void ORVDXApplicativeDataMapping::SetCompleteTable(const unsigned char& complete) { _CompleteTable = complete; }
