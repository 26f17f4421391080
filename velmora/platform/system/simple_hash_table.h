// SPDX-License-Identifier: Apache-2.0
// ORVSysSimpleHashTable: the platform's hash table of untyped element pointers that remembers
// the order of insertion.
//
// Like ORVHashTable it stores pointers it does not own, grows with its content and keeps each
// element's hash, so Insert, Locate and Remove stay amortised O(1) at any size. In addition,
// Get(0) .. Get(Size() - 1) returns the elements in the order they were inserted, whatever was
// removed in between.
#ifndef VELMORA_PLATFORM_SYSTEM_SIMPLE_HASH_TABLE_H_
#define VELMORA_PLATFORM_SYSTEM_SIMPLE_HASH_TABLE_H_

#include "velmora/platform/system/platform_export.h"

namespace orv_internal {
class OrderedIndex;
}

// A set of element pointers, none null, no two of them equal by the compare function, in
// insertion order. Not copyable. Not safe for use from several threads at once without a lock,
// even for reading only: Get moves an internal cursor.
class ORV_PLATFORM_API ORVSysSimpleHashTable {
 public:
  // The hash of an element: equal elements must hash the same.
  typedef unsigned int (*HashFunction)(void* element);
  // 1 when both elements are equal; any other value when they are not (-1 being the usual
  // answer for a null element, which the table never passes). Called as compare(stored, probe).
  typedef int (*CompareFunction)(void* stored, void* probe);

  // An empty table with room for about dimension elements before its first growth (0 delays
  // every allocation to the first insert). Both functions are required: with a null one,
  // Insert answers -1 and Locate and Remove find nothing.
  ORVSysSimpleHashTable(int dimension, HashFunction hash, CompareFunction compare);
  ORVSysSimpleHashTable(const ORVSysSimpleHashTable&) = delete;
  ORVSysSimpleHashTable& operator=(const ORVSysSimpleHashTable&) = delete;
  virtual ~ORVSysSimpleHashTable();

  // Stores element after the others: 1 when stored; 0 when an equal element is already there
  // (nothing stored, the order unchanged); -1 for a null element or a table without functions.
  int Insert(void* element);
  // The stored element equal to probe, or null.
  void* Locate(void* probe) const;
  // Takes out the stored element equal to probe and returns it, or null when there is none.
  // The later elements move one position lower.
  void* Remove(void* probe);
  // The element at position, counting from 0 in insertion order, or null outside
  // [0, Size()). A walk over consecutive positions costs O(1) per call, even after removals.
  void* Get(int position) const;
  // Tells the table that element (not null) is soon to be inserted, located or removed, so that
  // what that will read is fetched from memory meanwhile. Changes nothing; a hint only.
  void Prefetch(void* element) const;
  // Makes room for count elements in all, so that inserting up to that many allocates nothing
  // more. A hint only: when the memory cannot be had, the table stays as it was.
  void Reserve(int count);
  // The number of elements.
  int Size() const;
  // Takes every element out (none is freed) and returns to the starting dimension.
  void RemoveAll();

 private:
  HashFunction hash_;
  CompareFunction compare_;
  int initialDimension_;
  orv_internal::OrderedIndex* index_;
};

#endif  // VELMORA_PLATFORM_SYSTEM_SIMPLE_HASH_TABLE_H_
