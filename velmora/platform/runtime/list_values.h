// SPDX-License-Identifier: Apache-2.0
// The platform's value lists: ORVListValORVUnicodeString (of texts) and
// ORVListValORVBaseUnknown_var (of object handles, each entry owning one reference).
//
// Positions are 1-based; a position outside 1..Size() throws ORVCollectionRangeError.
#ifndef VELMORA_PLATFORM_RUNTIME_LIST_VALUES_H_
#define VELMORA_PLATFORM_RUNTIME_LIST_VALUES_H_

#include <vector>

#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/platform_export.h"
#include "velmora/platform/system/unicode_string.h"

// A list of texts, held by value: a copy of the list copies the texts.
class ORV_PLATFORM_API ORVListValORVUnicodeString : public ORVCollecRoot {
 public:
  ORVListValORVUnicodeString();
  /// A copy of other's texts.
  ORVListValORVUnicodeString(const ORVListValORVUnicodeString& other);
  /// Replaces the entries by copies of other's texts; returns this list.
  ORVListValORVUnicodeString& operator=(const ORVListValORVUnicodeString& other);
  virtual ~ORVListValORVUnicodeString();

  // Adds a copy of text after the last entry.
  void Append(const ORVUnicodeString& text);
  // The number of entries.
  int Size() const;
  // The entry at position (1..Size()); throws ORVCollectionRangeError otherwise.
  ORVUnicodeString& operator[](int position);
  /// The same, read-only.
  const ORVUnicodeString& operator[](int position) const;
  // Empties the list; mode tells whether the storage is kept for a refill.
  void RemoveAll(ORVCollec::MemoryHandling mode = ORVCollec::ReleaseAllocatedMemory);
  // Takes out the entry at position; the later ones move one position lower. Throws
  // ORVCollectionRangeError for a position outside 1..Size().
  void RemovePosition(int position);
  // The first position at or after from (from below 1 counts as 1) whose text equals text; 0
  // when there is none.
  int Locate(const ORVUnicodeString& text, int from = 1) const;

  // Non-zero when both hold equal texts in the same order.
  int operator==(const ORVListValORVUnicodeString& other) const;
  /// The opposite of operator==.
  int operator!=(const ORVListValORVUnicodeString& other) const;

 private:
  std::vector<ORVUnicodeString> texts_;
};

// A list of object handles. Every entry owns one reference on its object (null entries are
// allowed and own nothing): appending or copying adds one reference per entry, and removing an
// entry, emptying the list or destroying it releases them.
class ORV_PLATFORM_API ORVListValORVBaseUnknown_var : public ORVCollecRoot {
 public:
  ORVListValORVBaseUnknown_var();
  /// A handle on each of other's objects, in order: one more reference on each.
  ORVListValORVBaseUnknown_var(const ORVListValORVBaseUnknown_var& other);
  /// Holds a handle on each of other's objects in place of its entries, whose references are
  /// released; returns this list.
  ORVListValORVBaseUnknown_var& operator=(const ORVListValORVBaseUnknown_var& other);
  virtual ~ORVListValORVBaseUnknown_var();

  // Adds a handle on handle's object after the last entry (one more reference on it).
  void Append(const ORVBaseUnknown_var& handle);
  // The number of entries.
  int Size() const;
  // The entry at position (1..Size()); throws ORVCollectionRangeError otherwise. Assigning to
  // it releases the object it held.
  ORVBaseUnknown_var& operator[](int position);
  /// The same, read-only.
  const ORVBaseUnknown_var& operator[](int position) const;
  // Releases every entry and empties the list; mode tells whether the storage is kept.
  void RemoveAll(ORVCollec::MemoryHandling mode = ORVCollec::ReleaseAllocatedMemory);
  // Releases the entry at position; the later ones move one position lower. Throws
  // ORVCollectionRangeError for a position outside 1..Size().
  void RemovePosition(int position);

 private:
  std::vector<ORVBaseUnknown_var> handles_;
};

#endif  // VELMORA_PLATFORM_RUNTIME_LIST_VALUES_H_
