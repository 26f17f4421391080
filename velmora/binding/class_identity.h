// SPDX-License-Identifier: Apache-2.0
// The identity of an implementation class, written once: ClassId, ClassName/IsA,
// MetaObject/GetMetaObject, IsAKindOf and CreateItself, all answered from a meta-object that the
// runtime retrieves by the class's name on first use (kind 1, over ORVBaseUnknown's, late type
// "ORVNull", the class's object size) and that the class caches.
//
// A class of another module gets its identity from one line in its body, naming the class and
// the framework (module) that owns it; nothing goes in a source file:
//
//   class MyElement : public ORVExchangeIdPropertyAdapter {
//     VELMORA_CLASS_IDENTITY(MyElement, "MyConverters")
//    public:
//     ...
//   };
//
// The module's own classes export their identity members: VELMORA_DECLARE_CLASS_IDENTITY(C) in
// the class body and VELMORA_DEFINE_CLASS_IDENTITY(C) in its source file, framework "Velmora".
#ifndef VELMORA_BINDING_CLASS_IDENTITY_H_
#define VELMORA_BINDING_CLASS_IDENTITY_H_

#include "velmora/binding/export.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/meta_class.h"
#include "velmora/platform/runtime/meta_object_cache.h"
#include "velmora/platform/runtime/object_model.h"

namespace velmora {

// The meta-object of the implementation class C, named `name` and owned by `framework`:
// retrieved from the runtime on the first call, then read from C's cache.
template <class C>
ORVMetaClass* ClassMetaObject(const char* name, const char* framework) {
  static ORVMetaObjectCache cache;
  return cache.Get([name, framework] {
    return qel::internal::fct_RetrieveMetaObject(name, TypeOfClassImplementation, ORVBaseUnknown::MetaObject(),
                                                 "ORVNull", framework, sizeof(C));
  });
}

}  // namespace velmora

// The identity of C, owned by `framework`, declared and defined in C's body. Leaves the members
// that follow public.
#define VELMORA_CLASS_IDENTITY(C, framework)                                               \
 public:                                                                                   \
  static ORVMetaClass* MetaObject() { return velmora::ClassMetaObject<C>(#C, framework); } \
  ORVMetaClass* GetMetaObject() const override { return MetaObject(); }                    \
  static const GUID& ClassId() { return MetaObject()->GetClassId(); }                      \
  static const char* ClassName() { return MetaObject()->GetName(); }                       \
  const char* IsA() const override { return ClassName(); }                                 \
  int IsAKindOf(const char* name) const override { return MetaObject()->IsAKindOf(name); } \
  static ORVBaseUnknown* CreateItself() { return nullptr; }

// The module's classes: the identity members declared in the class body...
#define VELMORA_DECLARE_CLASS_IDENTITY(C)                  \
 public:                                                   \
  /* The identifier the runtime recorded for the class. */ \
  static const GUID& ClassId();                            \
  static const char* ClassName();                          \
  const char* IsA() const override;                        \
  static ORVMetaClass* MetaObject();                       \
  ORVMetaClass* GetMetaObject() const override;            \
  int IsAKindOf(const char* name) const override;          \
  /* Always null: the class cannot create itself. */       \
  static ORVBaseUnknown* CreateItself();

// ... and defined, out of line and exported, in its source file.
#define VELMORA_DEFINE_CLASS_IDENTITY(C)                                               \
  ORVMetaClass* C::MetaObject() { return velmora::ClassMetaObject<C>(#C, "Velmora"); } \
  ORVMetaClass* C::GetMetaObject() const { return MetaObject(); }                      \
  const GUID& C::ClassId() { return MetaObject()->GetClassId(); }                      \
  const char* C::ClassName() { return MetaObject()->GetName(); }                       \
  const char* C::IsA() const { return ClassName(); }                                   \
  int C::IsAKindOf(const char* name) const { return MetaObject()->IsAKindOf(name); }   \
  ORVBaseUnknown* C::CreateItself() { return nullptr; }

#endif  // VELMORA_BINDING_CLASS_IDENTITY_H_
