// SPDX-License-Identifier: Apache-2.0
// Definitions of the 63 exchange interfaces, one line of the interface catalogue each: IIDs,
// identity members, the interface class's special members and the handle's cast, each forwarding
// to the pattern written once in the binding. The module's start-up registers them.
#include "velmora/interfaces/exchange_interfaces.h"

#include "velmora/binding/private/meta_builders.h"

// The members of the interface I whose IID is the rest of the arguments. The special members
// run the base's: copy and move both copy.
#define VELMORA_DEFINE_INTERFACE(I, ...)                                                 \
  const GUID IID_##I = __VA_ARGS__;                                                      \
  const GUID& I::ClassId() { return IID_##I; }                                           \
  ORVMetaClass* I::MetaObject() { return velmora::binding::InterfaceMetaObject<I>(#I); } \
  const char* I::ClassName() { return MetaObject()->GetName(); }                         \
  I::I() = default;                                                                      \
  I::I(const I&) = default;                                                              \
  I::I(I&&) = default;                                                                   \
  I::~I() = default;                                                                     \
  I& I::operator=(const I&) = default;                                                   \
  I& I::operator=(I&&) = default;

#define VELMORA_DEFINE_HANDLE_WITH_HANDLE(I) \
  void I##_var::__CastTo(IUnknown_ORV* object) { CastTo(object, IID_##I); }
#define VELMORA_DEFINE_HANDLE_NO_HANDLE(I)

#define VELMORA_INTERFACE(place, I, ops, kind, handle, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  VELMORA_DEFINE_INTERFACE(I, {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}) VELMORA_DEFINE_HANDLE_##handle(I)
#include "velmora/interfaces/interface_catalogue.def"
