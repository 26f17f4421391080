// The identity pattern of the module's implementation classes, written once: ClassId,
// ClassName/IsA, MetaObject/GetMetaObject, IsAKindOf and CreateItself, all answered from a
// meta-object that the runtime retrieves by the class's name on first use.
//
//   class VELMORA_API MyClass : public ORVBaseUnknown {
//     VELMORA_DECLARE_CLASS_IDENTITY(MyClass)
//    ...
//   };
//   // in the class's source file:
//   VELMORA_DEFINE_CLASS_IDENTITY(MyClass)
#ifndef VELMORA_BINDING_CLASS_IDENTITY_H_
#define VELMORA_BINDING_CLASS_IDENTITY_H_

#include <atomic>

#include "velmora/binding/export.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/meta_class.h"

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

#define VELMORA_DEFINE_CLASS_IDENTITY(C)                                                   \
  namespace {                                                                              \
  std::atomic<ORVMetaClass*> velmoraClassMeta_##C{nullptr};                                \
  }                                                                                        \
  ORVMetaClass* C::MetaObject() {                                                          \
    return velmora::binding::RetrieveClassMetaObject(velmoraClassMeta_##C, #C, sizeof(C)); \
  }                                                                                        \
  ORVMetaClass* C::GetMetaObject() const { return MetaObject(); }                          \
  const GUID& C::ClassId() { return MetaObject()->GetClassId(); }                          \
  const char* C::ClassName() { return MetaObject()->GetName(); }                           \
  const char* C::IsA() const { return ClassName(); }                                       \
  int C::IsAKindOf(const char* name) const { return MetaObject()->IsAKindOf(name); }       \
  ORVBaseUnknown* C::CreateItself() { return nullptr; }

#endif  // VELMORA_BINDING_CLASS_IDENTITY_H_
