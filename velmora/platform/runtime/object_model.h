// SPDX-License-Identifier: Apache-2.0
// The object-model runtime's dictionary and binding services: interface entries, class
// meta-objects retrieved by name, element-to-interface bindings (direct casts and ties), and the
// query functions that tests and tools use to see what was registered.
//
// How a query is answered: ORVBaseUnknown::QueryInterface asks the dictionary for a binding of
// the object's class (its GetMetaObject(), then each base meta-object in turn) to the asked IID.
// A direct binding casts the object to the interface; a tie binding calls the binding's creation
// function, which builds a tie: a small forwarding object with its own count that answers its
// interface with itself, forwards every other query to the object, and keeps the object alive.
#ifndef VELMORA_PLATFORM_RUNTIME_OBJECT_MODEL_H_
#define VELMORA_PLATFORM_RUNTIME_OBJECT_MODEL_H_

#include <atomic>
#include <cstddef>
#include <type_traits>

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/meta_class.h"

// Result of AddDictionary: whether the entry was made.
struct info_dic {
  /// Non-zero when the entry was made.
  int added;
};

// Enters a meta-object in the dictionary under its name and identifier. The runtime keeps one
// entry per call; ORVDictionaryCountEntries tells how many were made for a name. The unnamed
// parameters are accepted for the host's sake and not used: `kind`, `version` and `flags` are
// recorded with the entry, and an entry without meta-object or name is refused (`added` 0).
ORV_PLATFORM_API info_dic AddDictionary(const GUID* classId, const GUID* metaClassId, const char* name,
                                        const char* method, void* reserved1, ORVMetaClass* metaObject, void* reserved2,
                                        void* reserved3, int kind, int version, int flags, void* reserved4);

/// The dictionary's registration of interfaces and of class-to-interface bindings.
class ORV_PLATFORM_API ORVFillDictionary {
 public:
  // Builds a tie on `implementation` and returns it with one reference, or null. The runtime
  // passes null as `second`.
  typedef ORVBaseUnknown* (*TieCreationFunction)(ORVBaseUnknown* implementation, ORVBaseUnknown* second);
  // Returns `object` seen as the interface `iid` (no reference added), or null.
  typedef ORVBaseUnknown* (*DirectQueryFunction)(ORVBaseUnknown* object, const GUID& iid);

  // Makes `interfaceMeta` known as the interface `iid`. Registering the same pair again is
  // harmless. False for a null meta-object.
  static bool Register(const GUID& iid, ORVMetaClass* interfaceMeta);
  // Binds the class `classMeta` to the interface `interfaceMeta`: queries for that interface on
  // objects of the class (or of classes whose meta-object derives from it) are answered by
  // `create` (a tie) or, when `create` is null, by `query` (a direct cast). `active` 0 records the
  // binding disabled. A later binding of the same pair replaces the earlier one. False when both
  // functions or either meta-object are null.
  static bool Register(ORVMetaClass* classMeta, ORVMetaClass* interfaceMeta, TieCreationFunction create,
                       DirectQueryFunction query, int active);
};

// Makes a registered interface known to queries by binding a class that derives from it directly:
//   ORVBindDirect<MyReport, ORVIExchangeReport>();
// after which MyReport objects answer IID_ORVIExchangeReport with themselves. C needs a static
// MetaObject() and a GetMetaObject() that returns it (see qel::internal::fct_RetrieveMetaObject).
//
// C must derive from I, and from ORVBaseUnknown once: a class derived from two interfaces holds
// two ORVBaseUnknown parts, two identities and two counts, and is refused at compile time. Such a
// class answers its interfaces through ties, or through ORVImplements (velmora/binding/implement.h).
template <class C, class I>
ORVBaseUnknown* ORVDirectCast(ORVBaseUnknown* object, const GUID&) {
  C* typed = dynamic_cast<C*>(object);
  return typed ? static_cast<ORVBaseUnknown*>(static_cast<I*>(typed)) : nullptr;
}
/// Binds C directly to I (see ORVDirectCast); true when the binding was entered.
template <class C, class I>
bool ORVBindDirect() {
  static_assert(std::is_base_of<ORVBaseUnknown, C>::value && std::is_convertible<C*, ORVBaseUnknown*>::value,
                "ORVBindDirect: the class has more than one ORVBaseUnknown part (two identities, two counts); "
                "implement several interfaces through ties or ORVImplements");
  static_assert(std::is_convertible<C*, I*>::value, "ORVBindDirect: the class does not derive from the interface");
  return ORVFillDictionary::Register(C::MetaObject(), I::MetaObject(), nullptr, &ORVDirectCast<C, I>, 1);
}

namespace qel {
namespace internal {

// The meta-object of the implementation class `name`: the one already retrieved under that name,
// or a new one of kind `typeOfClass` over `base`, owned by `frameworkName`, whose class
// identifier the runtime derives from the name (the same name always gives the same
// identifier). `lateTypeName` is recorded and not used. Null for a null name.
ORV_PLATFORM_API ORVMetaClass* fct_RetrieveMetaObject(const char* name, int typeOfClass, ORVMetaClass* base,
                                                      const char* lateTypeName, const char* frameworkName,
                                                      std::size_t objectSize);

// The meta-object of the tie class that forwards interface `iid` to `classMeta`, named "TIE" +
// interface name + class name, without framework name; built once per pair.
ORV_PLATFORM_API ORVMetaClass* Tie_InitMetaObject(const GUID& iid, const char* interfaceName,
                                                  ORVMetaClass* interfaceMeta, ORVMetaClass* classMeta,
                                                  int typeOfClass);

// Makes `tie` forward to `implementation`: records it, takes one reference on it for the tie's
// life and starts the tie's own count at 1. The class identifier and type, the slot, the
// self-creation function and `second` are accepted for the host's sake; the runtime reads none.
ORV_PLATFORM_API void Tie_Construct(ORVBaseUnknown* tie, ORVMetaClass* tieMeta, ORVBaseUnknown* implementation,
                                    const GUID& classId, int typeOfClass, ORVBaseUnknown*& slot,
                                    ORVBaseUnknown* (*createItself)(), ORVBaseUnknown* second);
// Answers a query on a tie: its own interface (the tie meta-object's identifier) with the tie,
// everything else as the implementation object answers it, so identity queries reach the object.
[[nodiscard]] ORV_PLATFORM_API HRESULT Tie_Query(ORVBaseUnknown* tie, ORVMetaClass* tieMeta, int mode, const GUID& iid,
                                                 void** out);
// Adds a reference to a tie; returns the new count.
ORV_PLATFORM_API unsigned long Tie_AddRef(ORVBaseUnknown* implementation, int typeOfClass, std::atomic<long>* count);
// Releases a reference to a tie; returns the new count and sets `*mustDelete` non-zero when the
// tie must now delete itself.
ORV_PLATFORM_API unsigned long Tie_Release(int* mustDelete, ORVBaseUnknown* tie, int typeOfClass);
// Ends a tie: gives back its reference on the implementation object.
ORV_PLATFORM_API void Tie_Destruct(ORVBaseUnknown* tie, int typeOfClass);

}  // namespace internal
}  // namespace qel

// What one Register call entered, in the order of the calls.
struct ORVRegistrationRecord {
  int isBinding;              // 0 interface entry, 1 class-to-interface binding
  const char* interfaceName;  // the interface's meta-object name
  const char* className;      // for a binding, the class's meta-object name; else ""
  GUID iid;                   // the interface identifier
};

// Number of Register calls so far, and the record of call `index` (0-based); false out of range.
// These queries never run pending registrations.
///@{
ORV_PLATFORM_API int ORVRegistrationCount();
ORV_PLATFORM_API bool ORVRegistrationAt(int index, ORVRegistrationRecord& record);
///@}
// Number of AddDictionary entries made under `name`.
ORV_PLATFORM_API int ORVDictionaryCountEntries(const char* name);
// Number of Tie_InitMetaObject calls made for the tie class `tieName`: a tie class that caches
// its meta-object asks once.
ORV_PLATFORM_API int ORVTieMetaObjectRequests(const char* tieName);
// The meta-object entered or retrieved under `name`, or null.
ORV_PLATFORM_API ORVMetaClass* ORVDictionaryFindMetaObject(const char* name);
// The meta-object registered for the interface `iid`, or null.
ORV_PLATFORM_API ORVMetaClass* ORVDictionaryFindInterface(const GUID& iid);

#endif  // VELMORA_PLATFORM_RUNTIME_OBJECT_MODEL_H_
