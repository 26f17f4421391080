// SPDX-License-Identifier: Apache-2.0
// The members of ORVHandleList, compiled once for each of the six handle classes that have a
// list.
//
// Entries are always taken out of the raw collection before they are released: releasing a
// reference can destroy an object, and whatever that object owned (possibly the very list being
// copied, as when a caller passes its list of conditions to one of them to receive its
// parameters) must not be read afterwards.
#include "velmora/interfaces/handle_lists.h"

#include <memory>

#include "velmora/platform/runtime/base_unknown_var.h"

namespace {

// Frees the entry handles that `entries` points to, from the last position to the first; each
// handle gives back the reference it owns. Each entry leaves the collection before it is freed,
// so whatever a released object does meanwhile never sees a freed entry.
template <class Handle>
void ReleaseEntries(ORVRawCollPV& entries) {
  for (int position = entries.Size(); position >= 1; --position) {
    auto* entry = static_cast<Handle*>(entries[position]);
    entries.RemovePosition(position);
    ::delete entry;
  }
}

}  // namespace

template <class Handle>
ORVHandleList<Handle>::ORVHandleList() : entries_(0) {}

template <class Handle>
ORVHandleList<Handle>::ORVHandleList(int capacity) : entries_(capacity) {}

template <class Handle>
ORVHandleList<Handle>::ORVHandleList(int capacity, int) : entries_(capacity) {}

template <class Handle>
ORVHandleList<Handle>::ORVHandleList(const ORVHandleList& other) : entries_(other.Size()) {
  try {
    for (int position = 1; position <= other.Size(); ++position) AppendCopy(other[position]);
  } catch (...) {
    ReleaseEntries<Handle>(entries_);
    throw;
  }
}

template <class Handle>
ORVHandleList<Handle>::~ORVHandleList() {
  ReleaseEntries<Handle>(entries_);
}

template <class Handle>
ORVHandleList<Handle>& ORVHandleList<Handle>::operator=(const ORVHandleList& other) {
  if (&other == this) return *this;
  // `other` is read whole before anything of this list is released.
  ORVRawCollPV previous(entries_);
  entries_.RemoveAll(ORVCollec::KeepAllocatedMemory);
  try {
    const int count = other.Size();
    for (int position = 1; position <= count; ++position) AppendCopy(other[position]);
  } catch (...) {
    ReleaseEntries<Handle>(entries_);
    entries_ = previous;
    throw;
  }
  ReleaseEntries<Handle>(previous);
  return *this;
}

template <class Handle>
int ORVHandleList<Handle>::operator!=(const ORVHandleList& other) const {
  if (&other == this) return 0;
  if (Size() != other.Size()) return 1;
  for (int position = 1; position <= Size(); ++position) {
    if (!ORVBaseUnknown_var::equal_to((*this)[position].GetPointer(), other[position].GetPointer())) return 1;
  }
  return 0;
}

template <class Handle>
int ORVHandleList<Handle>::operator==(const ORVHandleList& other) const {
  return (*this != other) == 0 ? 1 : 0;
}

template <class Handle>
Handle& ORVHandleList<Handle>::operator[](int position) {
  return *static_cast<Handle*>(entries_[position]);
}

template <class Handle>
const Handle& ORVHandleList<Handle>::operator[](int position) const {
  const ORVRawCollPV& entries = entries_;
  return *static_cast<const Handle*>(entries[position]);
}

template <class Handle>
void ORVHandleList<Handle>::Append(const Handle& handle) {
  AppendCopy(handle);
}

template <class Handle>
void ORVHandleList<Handle>::RemoveAll(ORVCollec::MemoryHandling mode) {
  ReleaseEntries<Handle>(entries_);
  entries_.RemoveAll(mode);
}

template <class Handle>
int ORVHandleList<Handle>::Size() const {
  return entries_.Size();
}

template <class Handle>
void ORVHandleList<Handle>::AppendEntries(const ORVHandleList& other) {
  const int count = other.Size();
  for (int position = 1; position <= count; ++position) AppendCopy(other[position]);
}

template <class Handle>
int ORVHandleList<Handle>::LocateEntry(const Handle& handle, int from) const {
  for (int position = from < 1 ? 1 : from; position <= Size(); ++position) {
    if (ORVBaseUnknown_var::equal_to((*this)[position].GetPointer(), handle.GetPointer())) return position;
  }
  return 0;
}

template <class Handle>
void ORVHandleList<Handle>::RemoveEntry(int position) {
  Handle* entry = &(*this)[position];
  entries_.RemovePosition(position);
  ::delete entry;
}

template <class Handle>
void ORVHandleList<Handle>::AppendCopy(const Handle& handle) {
  // The entry is made as a handle from a handle: it holds the source's pointer with a reference
  // of its own (the base handle's assignment, no query), then casts that pointer to the list's
  // interface with __CastTo, which asks the object once.
  std::unique_ptr<Handle> entry(::new Handle());
  ORVBaseUnknown* pointer = handle.GetPointer();
  static_cast<ORVBaseUnknown_var&>(*entry) = pointer;
  entry->__CastTo(pointer);
  entries_.Append(entry.get());
  static_cast<void>(entry.release());  // the collection owns it now
}

// The six lists: each member forwards to the list's ORVHandleList.
#define VELMORA_DEFINE_HANDLE_LIST(L, H)                                       \
  template class ORVHandleList<H>;                                             \
  L::L() : ORVCollecRoot(), list_() {}                                         \
  L::L(int capacity) : ORVCollecRoot(), list_(capacity) {}                     \
  L::L(int capacity, int unused) : ORVCollecRoot(), list_(capacity, unused) {} \
  L::L(const L& other) : ORVCollecRoot(), list_(other.list_) {}                \
  L::~L() {}                                                                   \
  L& L::operator=(const L& other) {                                            \
    list_ = other.list_;                                                       \
    return *this;                                                              \
  }                                                                            \
  int L::operator==(const L& other) const { return list_ == other.list_; }     \
  int L::operator!=(const L& other) const { return list_ != other.list_; }     \
  H& L::operator[](int position) { return list_[position]; }                   \
  const H& L::operator[](int position) const { return list_[position]; }       \
  void L::Append(const H& handle) { list_.Append(handle); }                    \
  void L::RemoveAll(ORVCollec::MemoryHandling mode) { list_.RemoveAll(mode); } \
  int L::Size() const { return list_.Size(); }

VELMORA_DEFINE_HANDLE_LIST(ORVListValORVIExchangeEffectivityElement_var, ORVIExchangeEffectivityElement_var)
VELMORA_DEFINE_HANDLE_LIST(ORVListValORVIExchangeGroup_var, ORVIExchangeGroup_var)
VELMORA_DEFINE_HANDLE_LIST(ORVListValORVIExchangeInputDocument_var, ORVIExchangeInputDocument_var)
VELMORA_DEFINE_HANDLE_LIST(ORVListValORVIExchangeLayerFilter_var, ORVIExchangeLayerFilter_var)
VELMORA_DEFINE_HANDLE_LIST(ORVListValORVIExchangeProperty_var, ORVIExchangeProperty_var)
VELMORA_DEFINE_HANDLE_LIST(ORVListValORVIExchangeRepCameraProperties_var, ORVIExchangeRepCameraProperties_var)

void ORVListValORVIExchangeEffectivityElement_var::Append(const ORVListValORVIExchangeEffectivityElement_var& other) {
  list_.AppendEntries(other.list_);
}

void ORVListValORVIExchangeEffectivityElement_var::RemovePosition(int position) { list_.RemoveEntry(position); }

int ORVListValORVIExchangeLayerFilter_var::Locate(const ORVIExchangeLayerFilter_var& handle, int from) const {
  return list_.LocateEntry(handle, from);
}

int ORVListValORVIExchangeRepCameraProperties_var::Locate(const ORVIExchangeRepCameraProperties_var& handle,
                                                          int from) const {
  return list_.LocateEntry(handle, from);
}
