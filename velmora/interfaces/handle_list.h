// SPDX-License-Identifier: Apache-2.0
// ORVHandleList: the pattern of every typed handle list of the module, an ordered 1-based list of
// interface handles with value semantics. Each position owns one separately allocated entry
// handle, and each entry handle one reference on the object it designates: copying a list adds
// one reference per position, releasing an entry gives it back.
//
// The six public lists (velmora/interfaces/handle_lists.h) each hold one and forward their
// members to it; the template itself is compiled into the module only, and not exported.
#ifndef VELMORA_INTERFACES_HANDLE_LIST_H_
#define VELMORA_INTERFACES_HANDLE_LIST_H_

#include "velmora/platform/system/collections.h"

class ORVListValORVIExchangeEffectivityElement_var;
class ORVListValORVIExchangeLayerFilter_var;
class ORVListValORVIExchangeRepCameraProperties_var;

/// An ordered, 1-based list of interface handles of one type, each entry owning one
/// reference: the members that every typed handle list has.
template <class Handle>
class ORVHandleList {
 public:
  // Empty lists; the capacity is a hint to the raw collection, the second argument is accepted
  // and not used.
  ///@{
  ORVHandleList();
  explicit ORVHandleList(int capacity);
  ORVHandleList(int capacity, int unused);
  ///@}
  // Copies every entry of `other`, in order, each with one more reference on its object.
  ORVHandleList(const ORVHandleList& other);
  // Releases every entry, from the last position to the first.
  ~ORVHandleList();

  // Releases this list's entries (last to first), then copies those of `other`. Assigning a list
  // to itself changes nothing.
  ORVHandleList& operator=(const ORVHandleList& other);

  // 1 when both lists designate the same objects in the same order (ties seen as the objects
  // they stand for), else 0. operator!= is its negation.
  ///@{
  int operator==(const ORVHandleList& other) const;
  int operator!=(const ORVHandleList& other) const;
  ///@}

  // The entry handle at `position` (1..Size()); assigning to it replaces what it designates.
  // Positions outside 1..Size() throw ORVCollectionRangeError.
  Handle& operator[](int position);
  /// The same, read-only.
  const Handle& operator[](int position) const;

  // Adds a copy of `handle` at the end, null or not.
  void Append(const Handle& handle);
  // Releases every entry (last to first) and empties the list; `mode` goes to the raw
  // collection unchanged.
  void RemoveAll(ORVCollec::MemoryHandling mode);
  /// The number of entries.
  int Size() const;

 private:
  // The members that only some lists expose; reachable by those lists alone.
  friend class ORVListValORVIExchangeEffectivityElement_var;
  friend class ORVListValORVIExchangeLayerFilter_var;
  friend class ORVListValORVIExchangeRepCameraProperties_var;

  // Copies every entry of `other` to the end; `other` may be this list, whose size is read once.
  void AppendEntries(const ORVHandleList& other);
  // The first position at or after `from` whose entry designates the same object as `handle`,
  // or 0. A `from` below 1 searches from 1.
  int LocateEntry(const Handle& handle, int from) const;
  // Releases the entry at `position`; the later entries move one position lower. A position
  // outside 1..Size() throws ORVCollectionRangeError and changes nothing.
  void RemoveEntry(int position);

  void AppendCopy(const Handle& handle);

  ORVRawCollPV entries_;
};

#endif  // VELMORA_INTERFACES_HANDLE_LIST_H_
