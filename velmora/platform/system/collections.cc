// SPDX-License-Identifier: Apache-2.0
// The raw collections' members, compiled once for void* and int, and their range error.
#include "velmora/platform/system/collections.h"

#include <algorithm>
#include <string>

// Implements 1-based collections as a thin layer over std::vector, turning each position into the
// zero-based index position - 1. Reads, writes through the index and removals first go through the
// shared Check, which throws before the vector is touched; Locate instead adjusts its start and
// reports a miss as 0. The template's bodies live here and are instantiated at the end for the two
// element types, and the two named collections only forward to them.
ORVCollectionRangeError::ORVCollectionRangeError(int position, int size)
    : std::out_of_range("collection position " + std::to_string(position) + " is outside 1.." + std::to_string(size) +
                        " (size " + std::to_string(size) + ")"),
      position_(position),
      size_(size) {}

ORVCollectionRangeError::~ORVCollectionRangeError() = default;

int ORVCollectionRangeError::Position() const { return position_; }
int ORVCollectionRangeError::Size() const { return size_; }

void ORVCollectionRangeError::Check(int position, int size) {
  // With size 0 each position fails, since no number is both at least 1 and at most 0.
  if (position < 1 || position > size) throw ORVCollectionRangeError(position, size);
}

template <class T>
ORVRawCollection<T>::ORVRawCollection(int initialCapacity) {
  // A negative capacity must not reach the cast, where it would become a huge unsigned size and
  // make reserve throw. Size() stays 0 either way.
  if (initialCapacity > 0) values_.reserve(static_cast<std::size_t>(initialCapacity));
}

template <class T>
ORVRawCollection<T>::ORVRawCollection(const ORVRawCollection& other) = default;

template <class T>
ORVRawCollection<T>& ORVRawCollection<T>::operator=(const ORVRawCollection& other) = default;

template <class T>
ORVRawCollection<T>::~ORVRawCollection() = default;

template <class T>
void ORVRawCollection<T>::Append(T value) {
  // Growth may move the storage, so a reference obtained earlier from operator[] must not be used
  // after an append.
  values_.push_back(value);
}

template <class T>
T& ORVRawCollection<T>::operator[](int position) {
  ORVCollectionRangeError::Check(position, Size());
  return values_[static_cast<std::size_t>(position - 1)];
}

template <class T>
T ORVRawCollection<T>::operator[](int position) const {
  ORVCollectionRangeError::Check(position, Size());
  return values_[static_cast<std::size_t>(position - 1)];
}

template <class T>
void ORVRawCollection<T>::RemoveAll(ORVCollec::MemoryHandling mode) {
  if (mode == ORVCollec::KeepAllocatedMemory) {
    // clear drops the values but leaves the vector's capacity, so a refill up to that size
    // allocates nothing.
    values_.clear();
  } else {
    // shrink_to_fit is only a request; swapping with an empty vector surely frees the storage.
    std::vector<T>().swap(values_);
  }
}

template <class T>
void ORVRawCollection<T>::RemovePosition(int position) {
  ORVCollectionRangeError::Check(position, Size());
  // Removing position 2 of {10, 20, 30} erases index 1 and leaves 30 at position 2. The cost grows
  // with the number of later values.
  values_.erase(values_.begin() + (position - 1));
}

template <class T>
int ORVRawCollection<T>::Size() const {
  return static_cast<int>(values_.size());
}

template <class T>
int ORVRawCollection<T>::Locate(T value, int from) const {
  if (from < 1) from = 1;
  // Keeps the start iterator below from passing the end, and also covers an empty collection.
  if (from > Size()) return 0;
  const auto found = std::find(values_.begin() + (from - 1), values_.end(), value);
  // For {7, 8, 7, 9}, Locate(7, 2) starts at index 1, finds the match at index 2 and returns 3.
  return found == values_.end() ? 0 : static_cast<int>(found - values_.begin()) + 1;
}

template <class T>
int ORVRawCollection<T>::operator==(const ORVRawCollection& other) const {
  // Capacity plays no part in the comparison, and pointers compare by address, not by what they
  // point to.
  return values_ == other.values_;
}

template <class T>
int ORVRawCollection<T>::operator!=(const ORVRawCollection& other) const {
  return values_ != other.values_;
}

// The instantiations must follow the member definitions above; a collection of another element
// type would compile against the header but fail to link.
template class ORVRawCollection<void*>;
template class ORVRawCollection<int>;

ORVRawCollPV::ORVRawCollPV(int initialCapacity) : ORVRawCollection<void*>(initialCapacity) {}
ORVRawCollPV::ORVRawCollPV(const ORVRawCollPV& other) = default;
ORVRawCollPV& ORVRawCollPV::operator=(const ORVRawCollPV& other) = default;
ORVRawCollPV::~ORVRawCollPV() = default;

ORVRawCollint::ORVRawCollint(int initialCapacity) : ORVRawCollection<int>(initialCapacity) {}
ORVRawCollint::ORVRawCollint(const ORVRawCollint& other) = default;
ORVRawCollint& ORVRawCollint::operator=(const ORVRawCollint& other) = default;
ORVRawCollint::~ORVRawCollint() = default;
