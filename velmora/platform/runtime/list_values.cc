// SPDX-License-Identifier: Apache-2.0
// The value lists of texts and of object handles.
#include "velmora/platform/runtime/list_values.h"

#include <algorithm>
#include <cstddef>

namespace {

// Index into a list's vector for a 1-based position, after the one bounds check of collections.
template <class Vector>
std::size_t IndexOf(const Vector& values, int position) {
  // Must come before the subtraction: position 1 gives index 0, but position 0 would wrap to the
  // largest size_t.
  ORVCollectionRangeError::Check(position, static_cast<int>(values.size()));
  return static_cast<std::size_t>(position - 1);
}

// Empties values, giving back the storage unless mode asks to keep it.
template <class Vector>
void Empty(Vector& values, ORVCollec::MemoryHandling mode) {
  if (mode == ORVCollec::KeepAllocatedMemory) {
    // Destroys the elements but leaves the capacity for later appends.
    values.clear();
  } else {
    // The temporary takes over the old storage and frees it at the end of the statement; clear
    // alone would keep it.
    Vector().swap(values);
  }
}

}  // namespace

ORVListValORVUnicodeString::ORVListValORVUnicodeString() = default;
ORVListValORVUnicodeString::ORVListValORVUnicodeString(const ORVListValORVUnicodeString& other) = default;
ORVListValORVUnicodeString& ORVListValORVUnicodeString::operator=(const ORVListValORVUnicodeString& other) = default;
ORVListValORVUnicodeString::~ORVListValORVUnicodeString() = default;

void ORVListValORVUnicodeString::Append(const ORVUnicodeString& text) { texts_.push_back(text); }

int ORVListValORVUnicodeString::Size() const { return static_cast<int>(texts_.size()); }

// The reference points into the vector, so an Append that reallocates, or a removal at or before
// this position, invalidates it.
ORVUnicodeString& ORVListValORVUnicodeString::operator[](int position) { return texts_[IndexOf(texts_, position)]; }

const ORVUnicodeString& ORVListValORVUnicodeString::operator[](int position) const {
  return texts_[IndexOf(texts_, position)];
}

void ORVListValORVUnicodeString::RemoveAll(ORVCollec::MemoryHandling mode) { Empty(texts_, mode); }

void ORVListValORVUnicodeString::RemovePosition(int position) {
  // Later texts move down by one: after removing position 2 of 3, the former third text is at
  // position 2.
  texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(IndexOf(texts_, position)));
}

// Answers the 1-based position of the first equal text at or after from, or 0 when there is none.
int ORVListValORVUnicodeString::Locate(const ORVUnicodeString& text, int from) const {
  if (from < 1) from = 1;
  // Also covers the empty list, and keeps the start iterator below from passing the end.
  if (from > Size()) return 0;
  const auto found = std::find(texts_.begin() + (from - 1), texts_.end(), text);
  // Turns the offset back into a position: in the list a, b, a, searching for a from 2 stops at
  // offset 2 and answers 3.
  return found == texts_.end() ? 0 : static_cast<int>(found - texts_.begin()) + 1;
}

int ORVListValORVUnicodeString::operator==(const ORVListValORVUnicodeString& other) const {
  // Equal means the same size and equal texts in the same order.
  return texts_ == other.texts_;
}

int ORVListValORVUnicodeString::operator!=(const ORVListValORVUnicodeString& other) const { return !(*this == other); }

ORVListValORVBaseUnknown_var::ORVListValORVBaseUnknown_var() = default;
// Copies handle by handle, so both lists own a reference on each object and share the objects
// themselves.
ORVListValORVBaseUnknown_var::ORVListValORVBaseUnknown_var(const ORVListValORVBaseUnknown_var& other) = default;
ORVListValORVBaseUnknown_var& ORVListValORVBaseUnknown_var::operator=(const ORVListValORVBaseUnknown_var& other) =
    default;
ORVListValORVBaseUnknown_var::~ORVListValORVBaseUnknown_var() = default;

// The stored copy owns its own reference, so the object outlives the caller's handle.
void ORVListValORVBaseUnknown_var::Append(const ORVBaseUnknown_var& handle) { handles_.push_back(handle); }

int ORVListValORVBaseUnknown_var::Size() const { return static_cast<int>(handles_.size()); }

// Assigning through the result replaces the handle in the list and releases the object it held.
ORVBaseUnknown_var& ORVListValORVBaseUnknown_var::operator[](int position) {
  return handles_[IndexOf(handles_, position)];
}

const ORVBaseUnknown_var& ORVListValORVBaseUnknown_var::operator[](int position) const {
  return handles_[IndexOf(handles_, position)];
}

// Both modes destroy the handles and so release their references; the mode only decides about the
// storage.
void ORVListValORVBaseUnknown_var::RemoveAll(ORVCollec::MemoryHandling mode) { Empty(handles_, mode); }

void ORVListValORVBaseUnknown_var::RemovePosition(int position) {
  // The removed object loses exactly one reference, while the later handles shift down with
  // theirs.
  handles_.erase(handles_.begin() + static_cast<std::ptrdiff_t>(IndexOf(handles_, position)));
}
