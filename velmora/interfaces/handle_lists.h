// SPDX-License-Identifier: Apache-2.0
// The six typed handle lists of the exchange interfaces. Each is a value class over the
// collection root that holds one ORVHandleList of its interface's handles and exports the
// members every list has; the effectivity element list also appends a whole list and removes a
// position, and the layer filter and camera lists search for an object. No list has a member
// beyond these.
#ifndef VELMORA_INTERFACES_HANDLE_LISTS_H_
#define VELMORA_INTERFACES_HANDLE_LISTS_H_

#include "velmora/binding/export.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/interfaces/handle_list.h"

// The members every typed handle list has (see ORVHandleList for what each does).
#define VELMORA_HANDLE_LIST_MEMBERS(L, H)         \
 public:                                          \
  L();                                            \
  explicit L(int capacity);                       \
  L(int capacity, int unused);                    \
  L(const L& other);                              \
  ~L();                                           \
  L& operator=(const L& other);                   \
  int operator==(const L& other) const;           \
  int operator!=(const L& other) const;           \
  H& operator[](int position);                    \
  const H& operator[](int position) const;        \
  void Append(const H& handle);                   \
  void RemoveAll(ORVCollec::MemoryHandling mode); \
  int Size() const;                               \
                                                  \
 private:                                         \
  ORVHandleList<H> list_;

/// A list of ORVIExchangeEffectivityElement_var handles (effectivity elements), with the members of ORVHandleList.
class VELMORA_API ORVListValORVIExchangeEffectivityElement_var : public ORVCollecRoot {
  VELMORA_HANDLE_LIST_MEMBERS(ORVListValORVIExchangeEffectivityElement_var, ORVIExchangeEffectivityElement_var)

 public:
  // Copies every entry of `other` to the end, in order. Appending a list to itself doubles it
  // once: its size is read before the first copy.
  void Append(const ORVListValORVIExchangeEffectivityElement_var& other);
  // Releases the entry at `position`; the later entries move one position lower. A position
  // outside 1..Size() throws ORVCollectionRangeError and changes nothing.
  void RemovePosition(int position);
};

/// A list of ORVIExchangeGroup_var handles (groups), with the members of ORVHandleList.
class VELMORA_API ORVListValORVIExchangeGroup_var : public ORVCollecRoot {
  VELMORA_HANDLE_LIST_MEMBERS(ORVListValORVIExchangeGroup_var, ORVIExchangeGroup_var)
};

/// A list of ORVIExchangeInputDocument_var handles (input documents), with the members of ORVHandleList.
class VELMORA_API ORVListValORVIExchangeInputDocument_var : public ORVCollecRoot {
  VELMORA_HANDLE_LIST_MEMBERS(ORVListValORVIExchangeInputDocument_var, ORVIExchangeInputDocument_var)
};

/// A list of ORVIExchangeLayerFilter_var handles (layer filters), with the members of ORVHandleList.
class VELMORA_API ORVListValORVIExchangeLayerFilter_var : public ORVCollecRoot {
  VELMORA_HANDLE_LIST_MEMBERS(ORVListValORVIExchangeLayerFilter_var, ORVIExchangeLayerFilter_var)

 public:
  // The first position at or after `from` (1 searches the whole list) that designates the same
  // object as `handle`; 0 when there is none, or when `from` is past the end.
  int Locate(const ORVIExchangeLayerFilter_var& handle, int from) const;
};

/// A list of ORVIExchangeProperty_var handles (properties), with the members of ORVHandleList.
class VELMORA_API ORVListValORVIExchangeProperty_var : public ORVCollecRoot {
  VELMORA_HANDLE_LIST_MEMBERS(ORVListValORVIExchangeProperty_var, ORVIExchangeProperty_var)
};

/// A list of ORVIExchangeRepCameraProperties_var handles (camera properties), with the members of ORVHandleList.
class VELMORA_API ORVListValORVIExchangeRepCameraProperties_var : public ORVCollecRoot {
  VELMORA_HANDLE_LIST_MEMBERS(ORVListValORVIExchangeRepCameraProperties_var, ORVIExchangeRepCameraProperties_var)

 public:
  // As ORVListValORVIExchangeLayerFilter_var::Locate.
  int Locate(const ORVIExchangeRepCameraProperties_var& handle, int from) const;
};

#undef VELMORA_HANDLE_LIST_MEMBERS

#endif  // VELMORA_INTERFACES_HANDLE_LISTS_H_
