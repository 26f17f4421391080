// SPDX-License-Identifier: Apache-2.0
// ORVHashTabLocateElembyOstraID: a hash table of LocateElembyOstraID records, a typed layer over
// the platform's ORVHashTable.
#ifndef VELMORA_MAPPING_LOCATED_ELEMENT_TABLE_H_
#define VELMORA_MAPPING_LOCATED_ELEMENT_TABLE_H_

#include "velmora/binding/export.h"
#include "velmora/mapping/located_element.h"
#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/hash_table.h"

// A set of record pointers, none null, no two of them equal by the table's comparison, found
// through the table's hash. The table does not own its records: RemoveAll and destruction free
// none of them; ApplyDelete is the one operation that frees them. A copy holds the same record
// pointers as its original, so at most one of the tables sharing records may be given to
// ApplyDelete. The operations behave as ORVHashTable's of the same name (results included),
// with one addition: a record always compares equal to itself, so the same record can never be
// held twice and ApplyDelete can never free it twice.
//
// The typed functions are kept beside the untyped table, which calls them through two small
// untyped functions that read the pair of the operation running on the calling thread (each
// operation names its table's pair while it runs); the two LocateElembyOstraID_*_InputID
// functions are called directly. Any hash and comparison work, any number of them, including
// ones that use other tables of this kind themselves, from any thread.
class VELMORA_API ORVHashTabLocateElembyOstraID : public ORVCollecRoot {
 public:
  // The hash of a record: equal records must hash the same.
  typedef unsigned int (*HashFunction)(LocateElembyOstraID* record);
  // 0 when the two records are equal, anything else when they are not; called as
  // compare(stored, probe).
  typedef int (*CompareFunction)(LocateElembyOstraID* stored, LocateElembyOstraID* probe);

  // An empty table with room for about dimension records before its first growth. With a null
  // function, Insert answers -1 and Locate finds nothing.
  ORVHashTabLocateElembyOstraID(HashFunction hash, CompareFunction compare, int dimension);
  // The same, keeping context in the untyped table (ORVHashTable::GetContext); never used here.
  ORVHashTabLocateElembyOstraID(HashFunction hash, CompareFunction compare, int dimension, void* context);
  /// Holds the same record pointers as other; no record is copied.
  ORVHashTabLocateElembyOstraID(const ORVHashTabLocateElembyOstraID& other);
  // Leaves other empty and usable.
  ORVHashTabLocateElembyOstraID(ORVHashTabLocateElembyOstraID&& other) noexcept;
  // Frees no record.
  virtual ~ORVHashTabLocateElembyOstraID();

  /// Becomes a copy of other: the same functions and record pointers (no record is freed or
  /// copied); returns this table.
  ORVHashTabLocateElembyOstraID& operator=(const ORVHashTabLocateElembyOstraID& other);
  /// Takes other's records, leaving other empty and usable; returns this table.
  ORVHashTabLocateElembyOstraID& operator=(ORVHashTabLocateElembyOstraID&& other) noexcept;

  // Non-zero when both hold the same number of records and every record of this table is held
  // by other as the very same pointer (found with other's functions).
  int operator==(const ORVHashTabLocateElembyOstraID& other) const;
  /// The opposite of operator==.
  int operator!=(const ORVHashTabLocateElembyOstraID& other) const;

  // The record at the iterator's position: the one its last increment returned, or null.
  LocateElembyOstraID* operator[](const ORVHashCodeIter& iter) const;
  // An iterator before the first record; the table must outlive it and stay unchanged meanwhile.
  ORVHashCodeIter CreateIterator() const;

  // Stores record: 1 when stored (Size() grows by one); 0 when an equal record is already held
  // (nothing stored); -1 for a null record or a table without functions.
  int Insert(LocateElembyOstraID* record);
  // The held record equal to probe (by the table's comparison), or null. Only the functions
  // read the probe; the result is the table's record, never the probe.
  LocateElembyOstraID* Locate(const LocateElembyOstraID* probe) const;
  // Positional walk: start with bucket 1 and position 0; null after the last record.
  LocateElembyOstraID* Next(int& bucket, int& position) const;
  // The record after previous: the first one for null, null after the last.
  LocateElembyOstraID* Next(const LocateElembyOstraID* previous) const;
  // Takes every record out; frees none.
  void RemoveAll();

  /// The number of records held.
  int Size() const;
  ///@{
  /// The untyped table's figures (see ORVHashTable): its bucket count, collisions, unused buckets.
  int Dimension() const;
  int Collisions() const;
  int Unused() const;
  ///@}

  // Destroys and frees (with delete) every record held, then empties the table. Each record
  // must have been allocated with new and be held by no other table that will free it.
  void ApplyDelete();

 private:
  ORVHashTable table_;
  HashFunction hash_;
  CompareFunction compare_;
};

#endif  // VELMORA_MAPPING_LOCATED_ELEMENT_TABLE_H_
