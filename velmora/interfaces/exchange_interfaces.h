// SPDX-License-Identifier: Apache-2.0
// The 63 exchange interfaces, each declared from its line of the interface catalogue: the
// abstract class derived from ORVBaseUnknown with its identity members and own operations, its
// exported IID_ global, and (for all but ORVIArdoLineProperty) its handle class.
#ifndef VELMORA_INTERFACES_EXCHANGE_INTERFACES_H_
#define VELMORA_INTERFACES_EXCHANGE_INTERFACES_H_

#include "velmora/binding/interface_pattern.h"
#include "velmora/interfaces/named_operations.h"

///@{
/// Each line of the catalogue declares its interface and handle.
#define VELMORA_INTERFACE(place, I, ops, kind, handle, ...)                \
  VELMORA_DECLARE_INTERFACE_CLASS(I, VELMORA_SELECT_OPERATIONS(kind, ops)) \
  VELMORA_DECLARE_HANDLE_##handle(I)
///@}
#include "velmora/interfaces/interface_catalogue.def"
#undef VELMORA_INTERFACE

#endif  // VELMORA_INTERFACES_EXCHANGE_INTERFACES_H_
