// SPDX-License-Identifier: Apache-2.0
// ORVOMModule: the object a loaded module hands its registration list to. The runtime runs the
// registration functions of every loaded module on first need: before the first query that asks
// its dictionary, the first component instantiation, or an explicit ORVRunModuleRegistrations.
#ifndef VELMORA_PLATFORM_RUNTIME_OM_MODULE_H_
#define VELMORA_PLATFORM_RUNTIME_OM_MODULE_H_

#include "velmora/platform/system/platform_export.h"

class ORVOMModule;

// A registration function enters interfaces or bindings and returns its module's object.
typedef ORVOMModule* (*ORVRegistrationFunction)();

// The half-open range [begin, end) of a registration list; null entries are skipped.
struct ORVOMModuleInfo {
  /// The first function of the list.
  const ORVRegistrationFunction* begin;
  /// Just past the last function of the list.
  const ORVRegistrationFunction* end;
};

/// The runtime's record of one loaded module: its registration list, which the runtime runs
/// once, on first need.
class ORV_PLATFORM_API ORVOMModule {
 public:
  // Records the list (not its functions' results); nothing runs yet.
  explicit ORVOMModule(const ORVOMModuleInfo& info);
  // Forgets the list: an unloaded module's functions are never run.
  ~ORVOMModule();
  ORVOMModule(const ORVOMModule&) = delete;
  ORVOMModule& operator=(const ORVOMModule&) = delete;

  /// The registration list recorded at construction.
  const ORVOMModuleInfo& Info() const { return info_; }

 private:
  ORVOMModuleInfo info_;
};

// Runs the registration lists not run yet, each once, in the order the modules were loaded and
// each list in its own order; returns the number of functions called.
ORV_PLATFORM_API int ORVRunModuleRegistrations();
///@{
// Number of loaded modules, and module `index` (0-based), or null.
ORV_PLATFORM_API int ORVModuleCount();
ORV_PLATFORM_API ORVOMModule* ORVModuleAt(int index);
///@}

#endif  // VELMORA_PLATFORM_RUNTIME_OM_MODULE_H_
