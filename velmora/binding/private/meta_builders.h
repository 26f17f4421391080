// The two ways the module obtains a meta-object, each written once: building an interface's and
// retrieving an implementation class's. Both are double-checked: an unguarded acquire read of the
// cache, then a second read and a single release write under the runtime's guard.
#ifndef VELMORA_BINDING_PRIVATE_META_BUILDERS_H_
#define VELMORA_BINDING_PRIVATE_META_BUILDERS_H_

#include <atomic>
#include <cstddef>

#include "velmora/platform/system/com_types.h"
#include "velmora/platform/runtime/meta_class.h"

namespace velmora {
namespace binding {

// The framework name carried by every meta-object of the module.
constexpr const char kFrameworkName[] = "Velmora";

// The interface's meta-object: the cached one, or a new one of kind 8 over ORVBaseUnknown's,
// entered once in the dictionary and named for the module. If its construction throws, the cache
// stays null and the exception propagates.
ORVMetaClass* BuildInterfaceMetaObject(std::atomic<ORVMetaClass*>& cache, const GUID& iid, const char* name);

// The implementation class's meta-object, retrieved by name from the runtime (kind 1, base
// ORVBaseUnknown's, late type "ORVNull", framework "Velmora", the class's object size).
ORVMetaClass* RetrieveClassMetaObject(std::atomic<ORVMetaClass*>& cache, const char* name, std::size_t objectSize);

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_BINDING_PRIVATE_META_BUILDERS_H_
