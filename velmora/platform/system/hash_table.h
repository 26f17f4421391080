// SPDX-License-Identifier: Apache-2.0
// ORVHashTable, the platform's hash table of untyped element pointers, and ORVHashCodeIter,
// its iterator.
//
// The table stores pointers to elements it does not own; the user's functions hash an element
// and tell whether two elements are equal. Insert, Locate and Remove are amortised O(1) at any
// size: the table grows with its content whatever its starting dimension, and it keeps each
// element's hash so that the hash function runs once per insert, locate or remove. Its memory
// follows the content too: the starting dimension is a hint, an empty table allocates nothing
// and a first insert no more than a small table's worth.
#ifndef VELMORA_PLATFORM_SYSTEM_HASH_TABLE_H_
#define VELMORA_PLATFORM_SYSTEM_HASH_TABLE_H_

#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/platform_export.h"

namespace orv_internal {
class ProbingIndex;
}

class ORVHashCodeIter;

// A set of element pointers, none null, no two of them equal by the compare function.
// A walk visits the elements in no particular order, but returns every element exactly once.
// No walk survives a change of the table: after an insert or a removal during a walk
// (positional, by previous element or by iterator) it may skip or repeat elements. Not safe
// for use from several threads at once without a lock.
class ORV_PLATFORM_API ORVHashTable : public ORVCollecRoot {
 public:
  // The hash of an element: equal elements must hash the same.
  typedef unsigned int (*HashFunction)(const void* element);
  // 0 when both elements are equal, anything else when they are not. Called as
  // compare(stored, probe).
  typedef int (*CompareFunction)(const void* stored, const void* probe);

  // An empty table with room for about dimension elements before its first growth, up to a
  // small table's worth (1024): a larger dimension is taken as a hint and the table grows to
  // it with its content. Nothing is allocated before the first insert. Both functions are
  // required: with a null one, Insert answers -1 and Locate and Remove find nothing.
  ORVHashTable(HashFunction hash, CompareFunction compare, int dimension = 100);
  // The same, keeping context for the caller, who reads it back with GetContext(); the table
  // itself never uses it.
  ORVHashTable(HashFunction hash, CompareFunction compare, int dimension, void* context);
  // Copies hold the same element pointers (the elements themselves are not copied).
  ORVHashTable(const ORVHashTable& other);
  // Leaves other empty, with no bucket, still usable with its functions.
  ORVHashTable(ORVHashTable&& other) noexcept;
  /// Becomes a copy of other: its functions, context and element pointers (no element is freed
  /// or copied); returns this table.
  ORVHashTable& operator=(const ORVHashTable& other);
  /// Takes other's functions, context and elements, leaving other as the move constructor does;
  /// returns this table.
  ORVHashTable& operator=(ORVHashTable&& other) noexcept;
  virtual ~ORVHashTable();

  // Non-zero when both hold the same number of elements and every element of this table is
  // found in other as the very same pointer.
  int operator==(const ORVHashTable& other) const;
  /// The opposite of operator==.
  int operator!=(const ORVHashTable& other) const;

  // Stores element: 1 when stored (Size() grows by one); 0 when an equal element is already
  // there (nothing stored); -1 for a null element or a table without functions.
  int Insert(void* element);
  // The stored element equal to probe, or null.
  void* Locate(const void* probe) const;
  // Takes out the stored element equal to probe and returns it, or null when there is none.
  void* Remove(const void* probe);

  // Finding by a key that is not itself an element (a text, a number), without building an
  // element to probe with: matches(stored, key) answers non-zero when the stored element is the
  // one key stands for, and hash must be what the table's hash function gives that element.
  typedef int (*KeyMatchFunction)(const void* stored, const void* key);
  // Builds the element that key stands for (context passed through), or answers null.
  typedef void* (*BuildFunction)(const void* key, void* context);
  // The stored element that key stands for, or null.
  void* LocateKey(const void* key, unsigned int hash, KeyMatchFunction matches) const;
  // The stored element that key stands for; when there is none, stores the element that
  // build(key, context) answers and returns it, with inserted set to 1 (Size() grows by one),
  // else inserted is 0. One search either way, and the hash function is not called. Null with
  // nothing stored when build answers null, for a null key or function, or for a table without
  // functions. An exception from build leaves the elements as they were.
  void* LocateOrInsertKey(const void* key, unsigned int hash, KeyMatchFunction matches, BuildFunction build,
                          void* context, int& inserted);
  // Takes every element out (none is freed) and returns to the starting dimension.
  void RemoveAll();

  // The number of elements.
  int Size() const;
  // The current number of buckets, which grows with the content.
  int Dimension() const;
  // The number of elements that are not the first in their bucket.
  int Collisions() const;
  // The number of empty buckets. Dimension() - Unused() + Collisions() == Size() always holds.
  int Unused() const;
  // The context given at construction, null when none was.
  void* GetContext() const;

  // Positional walk: start with bucket = 1 and position = 0; each call returns the next element
  // and updates the pair, which then names that element (its 1-based bucket and its 1-based
  // rank in that bucket). Returns null after the last element. A bucket below 1 or a position
  // below 0 starts from the beginning.
  void* Next(int& bucket, int& position) const;
  // The element after previous (which must be stored, or equal to a stored one): the first
  // element for null, null after the last or when previous is not found. A walk from null to
  // null costs one hash per step, no scan from the start.
  void* Next(const void* previous) const;

  // An iterator over this table, before its first element.
  ORVHashCodeIter CreateIterator() const;
  // The element at iter's current position: the one its last increment returned (null before
  // the first increment, after the end, and for an iterator over another table).
  void* operator[](const ORVHashCodeIter& iter) const;

 private:
  friend class ORVHashCodeIter;

  // The index, created on demand: a table without one is empty with no bucket.
  orv_internal::ProbingIndex& Index();

  HashFunction hash_;
  CompareFunction compare_;
  void* context_;
  int initialDimension_;
  orv_internal::ProbingIndex* index_;
};

// Iterator over an ORVHashTable: each post-increment moves to the next element and returns it.
// It refers to the table, which must outlive it and stay unchanged while it is in use.
class ORV_PLATFORM_API ORVHashCodeIter {
 public:
  // An iterator before the first element of table.
  explicit ORVHashCodeIter(const ORVHashTable& table);

  // Moves to the next element and returns it; null once every element has been returned (and
  // on every call after that).
  void* operator++(int);

 private:
  friend class ORVHashTable;

  const ORVHashTable* table_;
  int slot_;  // entry of the current element; -1 before the first
};

#endif  // VELMORA_PLATFORM_SYSTEM_HASH_TABLE_H_
