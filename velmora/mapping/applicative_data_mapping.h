// SPDX-License-Identifier: Apache-2.0
// ORVDXApplicativeDataMapping: the process-wide table that ties the integer identifiers of
// input entities to what converters located for them, to neutral fibres and to the old
// identifiers of modified entities.
#ifndef VELMORA_MAPPING_APPLICATIVE_DATA_MAPPING_H_
#define VELMORA_MAPPING_APPLICATIVE_DATA_MAPPING_H_

#include <unordered_map>
#include <vector>

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/mapping/located_element.h"
#include "velmora/mapping/located_element_table.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/list_values.h"
#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/unicode_string.h"

// For each input identifier N the mapping keeps one LocateElembyOstraID record, keyed by N's
// decimal text: two lists of identifiers, one object pointer and a list of object pointers.
// Object pointers are kept without a reference: each object must outlive its use through the
// mapping. The mapping owns its two tables and every record in them; records handed out by a
// locate stay the mapping's and remain valid until it is destroyed.
//
// Old identifiers: after AddOldIdOfModifiedEntity(N, M), every store for N (but the untyped
// object one) lands under M too, and further along M's own old identifier, and so on. A chain
// that comes back to an identifier already on it stops there: each identifier is updated once.
//
// Each store and locate costs O(1) plus O(d) for an old-identifier chain of depth d; only
// GetAllMappedId and IsAllElementsNotMapped walk the table. Not safe for use from several
// threads at once.
class VELMORA_API ORVDXApplicativeDataMapping : public ORVBaseUnknown {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVDXApplicativeDataMapping)

 public:
  // The singleton, created empty on the first call.
  static ORVDXApplicativeDataMapping* CreateInstance();
  // The singleton, or null when none exists; never creates one.
  static ORVDXApplicativeDataMapping* GetInstance();
  // Destroys the singleton, whatever its reference count, with every record it holds; the next
  // CreateInstance starts empty. Does nothing when there is none.
  static void DeleteInstance();

  // An empty mapping of the caller's own, apart from the singleton.
  ORVDXApplicativeDataMapping();
  // Frees both tables and every record in them.
  ~ORVDXApplicativeDataMapping() override;
  ORVDXApplicativeDataMapping(const ORVDXApplicativeDataMapping&) = delete;
  ORVDXApplicativeDataMapping& operator=(const ORVDXApplicativeDataMapping&) = delete;

  // Storing for an input identifier: the record of inputId is created if needed, then updated.
  // Each answers S_OK when the record existed or was added, E_FAIL when the table refused a new
  // one; the results along the old-identifier chain are not reported. The list pointers are
  // only read through, never changed, and may be null.
  //
  // Lists: a non-null first list replaces PrimaryIDs, even when empty; a non-null second list
  // that holds at least one identifier replaces SecondaryIDs, otherwise SecondaryIDs stay. This
  // overload keeps the record's Objects, and hands them to the records along the chain.
  HRESULT StoreInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second);
  // The lists as above; Objects becomes a copy of objects, in order, nulls kept, even empty.
  HRESULT StoreInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second, const std::vector<void*>& objects);
  // The lists as above; Objects becomes the objects of the handles, in order, a null handle
  // giving a null entry. No reference is taken.
  HRESULT StoreInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second,
                       const ORVListValORVBaseUnknown_var& handles);
  // Object becomes the handle's object, without a reference; a null handle leaves it as it was.
  HRESULT StoreInputID(int inputId, ORVBaseUnknown_var& handle);
  // Object becomes object unless it is null. The only store that does not follow old identifiers.
  HRESULT StoreInputID(int inputId, void* object);

  // Records a neutral fibre identifier, kept apart from input identifiers. S_OK when added;
  // E_FAIL when it was stored already (nothing changes) or the table refused it.
  HRESULT StoreNeutralFiberID(int neutralFiberId);
  // Sets (or replaces) the old identifier of entity, then gives entity and every identifier
  // along its chain a record whose Objects copy entity's (a store with two null lists).
  // Always S_OK.
  HRESULT AddOldIdOfModifiedEntity(int entity, int oldId);
  // The old identifier recorded for id; 0 when there is none (an old identifier of 0 reads as
  // none, and ends a chain).
  int GetCorrespondingOldId(int id) const;
  // S_OK when neutralFiberId was stored as a neutral fibre, else E_FAIL.
  HRESULT LocateNeutralFiberID(int neutralFiberId) const;
  // S_OK when at least one neutral fibre is stored, else E_FAIL.
  HRESULT IsNeutralFiberMappingAvailable() const;

  // Locating: every locate leaves the mapping unchanged.
  //
  // S_OK when inputId has a record, else E_FAIL.
  HRESULT LocateInputID(int inputId) const;
  // The record whose key is exactly keyText (no conversion: "012" is not "12"). S_OK with the
  // table's own record, or E_FAIL with null; E_FAIL with record untouched while nothing has
  // been stored. The out-parameter is only written: whatever it held is never freed, so a
  // caller's own record stays the caller's.
  HRESULT LocateInputID(const ORVUnicodeString& keyText, LocateElembyOstraID*& record) const;
  // The same by identifier.
  HRESULT LocateInputID(int inputId, LocateElembyOstraID*& record) const;
  // Copies of the record's lists. E_FAIL with nothing touched for a null first list; for an
  // identifier without record, E_FAIL with the first list emptied and the rest untouched.
  // Otherwise the first list gets PrimaryIDs and a non-null second list gets SecondaryIDs; the
  // answer is S_OK when PrimaryIDs is not empty, else E_FAIL with the copies made all the same.
  HRESULT LocateInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second) const;
  // The lists as above, and objects replaced by the record's Objects (nulls kept).
  HRESULT LocateInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second, std::vector<void*>& objects) const;
  // The lists as above, and handles replaced by one handle on each non-null entry of Objects:
  // each such object gains exactly one reference, held by the list. The entries must be
  // ORVBaseUnknown objects (as stored by the handle-list store).
  HRESULT LocateInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second,
                        ORVListValORVBaseUnknown_var& handles) const;

  // Appends the identifier of every record to ids, after what it holds, in no particular order.
  // E_FAIL unless the table was marked complete and something was stored; otherwise S_FALSE
  // when ids is empty at the end, else S_OK.
  HRESULT GetAllMappedId(ORVRawCollint& ids) const;
  // S_OK when no record carries an Object (also when nothing was stored), else E_FAIL.
  HRESULT IsAllElementsNotMapped() const;
  // The complete-table flag: 0 in a new mapping; only SetCompleteTable changes it.
  unsigned char GetCompleteTable() const;
  /// Sets the complete-table flag; a non-zero flag lets GetAllMappedId answer.
  void SetCompleteTable(const unsigned char& complete);

 private:
  ORVHashTabLocateElembyOstraID* _InputIDTable;
  ORVHashTabLocateElembyOstraID* _NeutralFiberTable;
  unsigned char _CompleteTable;
  std::unordered_map<int, int> _OldIDs;

  static ORVDXApplicativeDataMapping* _Instance;
};

#endif  // VELMORA_MAPPING_APPLICATIVE_DATA_MAPPING_H_
