// Definitions of the 63 exchange interfaces, stamped out from the interface catalogue: IIDs,
// identity members, the interface class's special members, the handle's cast and the
// registration function.
#include "velmora/interfaces/exchange_interfaces.h"

#include <atomic>

#include "velmora/binding/private/meta_builders.h"
#include "velmora/binding/private/module_object.h"
#include "velmora/interfaces/private/interface_registrations.h"
#include "velmora/platform/runtime/object_model.h"

#define VELMORA_DEFINE_HANDLE_WITH_HANDLE(I) \
  void I##_var::__CastTo(IUnknown_ORV* object) { CastTo(object, IID_##I); }
#define VELMORA_DEFINE_HANDLE_NO_HANDLE(I)

#define VELMORA_INTERFACE(place, I, ops, kind, handle, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  const GUID IID_##I = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};                                \
  namespace {                                                                                       \
  std::atomic<ORVMetaClass*> velmoraInterfaceMeta_##I{nullptr};                                     \
  }                                                                                                 \
  const GUID& I::ClassId() { return IID_##I; }                                                      \
  ORVMetaClass* I::MetaObject() {                                                                   \
    return velmora::binding::BuildInterfaceMetaObject(velmoraInterfaceMeta_##I, IID_##I, #I);      \
  }                                                                                                 \
  const char* I::ClassName() { return MetaObject()->GetName(); }                                    \
  I::I() : ORVBaseUnknown() {}                                                                      \
  I::I(const I& other) : ORVBaseUnknown(other) {}                                                   \
  I::I(I&& other) : ORVBaseUnknown(other) {}                                                        \
  I::~I() {}                                                                                        \
  I& I::operator=(const I& other) {                                                                 \
    ORVBaseUnknown::operator=(other);                                                               \
    return *this;                                                                                   \
  }                                                                                                 \
  I& I::operator=(I&& other) {                                                                      \
    ORVBaseUnknown::operator=(other);                                                               \
    return *this;                                                                                   \
  }                                                                                                 \
  VELMORA_DEFINE_HANDLE_##handle(I) ORVOMModule* velmora::binding::Register_##I() {                 \
    ORVFillDictionary::Register(IID_##I, I::MetaObject());                                          \
    return &velmora::binding::ModuleObject;                                                         \
  }
#define VELMORA_TIE(place, C)
#include "velmora/interfaces/interface_catalogue.def"
