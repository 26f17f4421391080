// SPDX-License-Identifier: Apache-2.0
// Components created by name: a host-side factory registry through which one module obtains an
// object that another module (or the application) provides, without linking to it.
#ifndef VELMORA_PLATFORM_RUNTIME_COMPONENTS_H_
#define VELMORA_PLATFORM_RUNTIME_COMPONENTS_H_

#include "velmora/platform/runtime/base_unknown.h"

// Makes `name` create its objects with `factory`, which returns a new object with one reference
// (or null). A second registration of a name replaces the first. S_OK, or E_FAIL for a null name
// or factory.
[[nodiscard]] ORV_PLATFORM_API HRESULT ORVRegisterComponentFactory(const char* name, ORVBaseUnknown* (*factory)());
// Forgets the factory of `name`; S_OK when there was one, else S_FALSE.
ORV_PLATFORM_API HRESULT ORVUnregisterComponentFactory(const char* name);
// Creates the component `name` and answers its answer for `iid`: non-negative and `*out` set
// (with one reference for the caller) on success; negative and `*out` null otherwise
// (E_FAIL: no such component, a null `out` or a factory that made nothing).
[[nodiscard]] ORV_PLATFORM_API HRESULT ORVInstantiateComponent(const char* name, const GUID& iid, void** out);

#endif  // VELMORA_PLATFORM_RUNTIME_COMPONENTS_H_
