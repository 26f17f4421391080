// The six typed handle lists of the exchange interfaces, each an ORVHandleList over the
// interface's handle class. All six share the members of ORVHandleList; the effectivity element
// list also appends a whole list and removes a position, and the layer filter and camera lists
// search for an object.
#ifndef VELMORA_INTERFACES_HANDLE_LISTS_H_
#define VELMORA_INTERFACES_HANDLE_LISTS_H_

#include "velmora/binding/export.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/interfaces/handle_list.h"

// The list members are compiled once, into the module.
extern template class VELMORA_API ORVHandleList<ORVIExchangeEffectivityElement_var>;
extern template class VELMORA_API ORVHandleList<ORVIExchangeGroup_var>;
extern template class VELMORA_API ORVHandleList<ORVIExchangeInputDocument_var>;
extern template class VELMORA_API ORVHandleList<ORVIExchangeLayerFilter_var>;
extern template class VELMORA_API ORVHandleList<ORVIExchangeProperty_var>;
extern template class VELMORA_API ORVHandleList<ORVIExchangeRepCameraProperties_var>;

// Effectivity elements, for instance the parameters of a condition.
class VELMORA_API ORVListValORVIExchangeEffectivityElement_var
    : public ORVHandleList<ORVIExchangeEffectivityElement_var> {
 public:
  using ORVHandleList::Append;
  using ORVHandleList::ORVHandleList;

  // Copies every entry of `other` to the end, in order. Appending a list to itself doubles it
  // once: its size is read before the first copy.
  void Append(const ORVListValORVIExchangeEffectivityElement_var& other) { AppendEntries(other); }
  // Releases the entry at `position`; the later entries move one position lower. A position
  // outside 1..Size() throws ORVCollectionRangeError and changes nothing.
  void RemovePosition(int position) { RemoveEntry(position); }
};

class VELMORA_API ORVListValORVIExchangeGroup_var : public ORVHandleList<ORVIExchangeGroup_var> {
 public:
  using ORVHandleList::ORVHandleList;
};

class VELMORA_API ORVListValORVIExchangeInputDocument_var : public ORVHandleList<ORVIExchangeInputDocument_var> {
 public:
  using ORVHandleList::ORVHandleList;
};

class VELMORA_API ORVListValORVIExchangeLayerFilter_var : public ORVHandleList<ORVIExchangeLayerFilter_var> {
 public:
  using ORVHandleList::ORVHandleList;

  // The first position at or after `from` (1 searches the whole list) that designates the same
  // object as `handle`; 0 when there is none, or when `from` is past the end.
  int Locate(const ORVIExchangeLayerFilter_var& handle, int from) const { return LocateEntry(handle, from); }
};

class VELMORA_API ORVListValORVIExchangeProperty_var : public ORVHandleList<ORVIExchangeProperty_var> {
 public:
  using ORVHandleList::ORVHandleList;
};

class VELMORA_API ORVListValORVIExchangeRepCameraProperties_var
    : public ORVHandleList<ORVIExchangeRepCameraProperties_var> {
 public:
  using ORVHandleList::ORVHandleList;

  // As ORVListValORVIExchangeLayerFilter_var::Locate.
  int Locate(const ORVIExchangeRepCameraProperties_var& handle, int from) const { return LocateEntry(handle, from); }
};

#endif  // VELMORA_INTERFACES_HANDLE_LISTS_H_
