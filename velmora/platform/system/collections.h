// SPDX-License-Identifier: Apache-2.0
// The platform's raw collections: ORVRawCollPV (of void*) and ORVRawCollint (of int), their
// common root ORVCollecRoot, the memory-handling modes of RemoveAll and the error thrown for a
// position outside a collection.
//
// Positions are 1-based, as everywhere in the platform's collections: 1 is the first element,
// Size() the last.
#ifndef VELMORA_PLATFORM_SYSTEM_COLLECTIONS_H_
#define VELMORA_PLATFORM_SYSTEM_COLLECTIONS_H_

#include <stdexcept>
#include <vector>

#include "velmora/platform/system/platform_export.h"

// Root of the platform's collection classes. It holds nothing; it lets code tell collections
// apart from other types.
class ORV_PLATFORM_API ORVCollecRoot {};

namespace ORVCollec {
// What RemoveAll does with the storage: keep it for a refill, or give it back.
enum MemoryHandling { KeepAllocatedMemory = 0, ReleaseAllocatedMemory = 1 };
}  // namespace ORVCollec

// Thrown for every position outside 1..Size() given to a collection, in every build. The
// message names the position and the size.
class ORV_PLATFORM_API ORVCollectionRangeError : public std::out_of_range {
 public:
  /// The error for position in a collection of size values.
  ORVCollectionRangeError(int position, int size);
  ~ORVCollectionRangeError() override;

  ///@{
  // The position that was asked for and the collection's size at the time.
  int Position() const;
  int Size() const;
  ///@}

  // Throws the error unless position is in 1..size; the one bounds check of every collection.
  static void Check(int position, int size);

 private:
  int position_;
  int size_;
};

// The raw collection of values of a plain type T, the pattern behind ORVRawCollPV and
// ORVRawCollint. Its members are compiled once into the library for these two types only.
template <class T>
class ORVRawCollection : public ORVCollecRoot {
 public:
  // An empty collection with room reserved for initialCapacity values (a negative one counts
  // as 0).
  explicit ORVRawCollection(int initialCapacity = 0);
  /// A copy of other's values.
  ORVRawCollection(const ORVRawCollection& other);
  /// Replaces the values by a copy of other's; returns this collection.
  ORVRawCollection& operator=(const ORVRawCollection& other);
  virtual ~ORVRawCollection();

  // Adds value after the last one.
  void Append(T value);
  // The value at position (1..Size()); throws ORVCollectionRangeError otherwise.
  T& operator[](int position);
  /// The same, read-only.
  T operator[](int position) const;
  // Empties the collection; mode tells whether the storage is kept for a refill.
  void RemoveAll(ORVCollec::MemoryHandling mode = ORVCollec::ReleaseAllocatedMemory);
  // Takes out the value at position; the later ones move one position lower. Throws
  // ORVCollectionRangeError for a position outside 1..Size().
  void RemovePosition(int position);
  // The number of values.
  int Size() const;
  // The first position at or after from (from below 1 counts as 1) that holds value; 0 when
  // there is none.
  int Locate(T value, int from = 1) const;

  // Non-zero when both hold the same values in the same order.
  int operator==(const ORVRawCollection& other) const;
  /// Non-zero when they differ in a value or in size.
  int operator!=(const ORVRawCollection& other) const;

 private:
  std::vector<T> values_;
};

extern template class ORV_PLATFORM_API ORVRawCollection<void*>;
extern template class ORV_PLATFORM_API ORVRawCollection<int>;

// Raw collection of untyped pointers; it owns nothing they point to.
class ORV_PLATFORM_API ORVRawCollPV : public ORVRawCollection<void*> {
 public:
  /// An empty collection with room reserved for initialCapacity pointers.
  explicit ORVRawCollPV(int initialCapacity = 0);
  /// A copy of other's pointers.
  ORVRawCollPV(const ORVRawCollPV& other);
  /// Replaces the pointers by a copy of other's; returns this collection.
  ORVRawCollPV& operator=(const ORVRawCollPV& other);
  ~ORVRawCollPV() override;
};

// Raw collection of int.
class ORV_PLATFORM_API ORVRawCollint : public ORVRawCollection<int> {
 public:
  /// An empty collection with room reserved for initialCapacity values.
  explicit ORVRawCollint(int initialCapacity = 0);
  /// A copy of other's values.
  ORVRawCollint(const ORVRawCollint& other);
  /// Replaces the values by a copy of other's; returns this collection.
  ORVRawCollint& operator=(const ORVRawCollint& other);
  ~ORVRawCollint() override;
};

#endif  // VELMORA_PLATFORM_SYSTEM_COLLECTIONS_H_
