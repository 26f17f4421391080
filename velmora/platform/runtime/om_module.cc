// SPDX-License-Identifier: Apache-2.0
// ORVOMModule: loaded modules and the runs of their registration lists.
#include "velmora/platform/runtime/om_module.h"

#include <algorithm>
#include <mutex>

#include "velmora/platform/runtime/internal/runtime_registry.h"

using orv_internal::GetRegistry;
using orv_internal::Registry;

// Keeps the loaded modules in the shared registry and runs each registration list once, on demand.
// A constructor appends its module as not yet run and raises registrationsPending;
// ORVRunModuleRegistrations then takes the first unrun module, calls its functions and looks again
// until none is left. A destructor removes its module's entry. The module list is read and changed
// under registry.mutex, which is released before a registration function is called.
ORVOMModule::ORVOMModule(const ORVOMModuleInfo& info) : info_(info) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.modules.push_back({this, false});
  registry.registrationsPending.store(true, std::memory_order_release);
}

ORVOMModule::~ORVOMModule() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto& modules = registry.modules;
  modules.erase(std::remove_if(modules.begin(), modules.end(),
                               [this](const orv_internal::LoadedModule& loaded) { return loaded.module == this; }),
                modules.end());
}

int ORVRunModuleRegistrations() {
  // Serialises runs; re-entrant so that a registration function may itself trigger a run,
  // which then finds its own list already taken.
  static std::recursive_mutex* runMutex = new std::recursive_mutex();
  std::lock_guard<std::recursive_mutex> runLock(*runMutex);
  Registry& registry = GetRegistry();
  int called = 0;
  for (;;) {
    ORVOMModuleInfo info{nullptr, nullptr};
    {
      std::lock_guard<std::mutex> lock(registry.mutex);
      auto pending = std::find_if(registry.modules.begin(), registry.modules.end(),
                                  [](const orv_internal::LoadedModule& loaded) { return !loaded.ran; });
      if (pending == registry.modules.end()) {
        // Cleared under the mutex that the constructor holds when it sets the flag, so a module
        // added concurrently is either found by this scan or raises the flag again afterwards.
        registry.registrationsPending.store(false, std::memory_order_release);
        return called;
      }
      // Marked before its functions run, so a nested run skips this list instead of starting it
      // again.
      pending->ran = true;
      info = pending->module->Info();
    }
    // Runs without registry.mutex, which is not recursive: a function that loads a module or asks
    // for the module count would otherwise deadlock.
    for (const ORVRegistrationFunction* entry = info.begin; entry != nullptr && entry < info.end; ++entry) {
      if (*entry == nullptr) continue;
      (*entry)();
      ++called;
    }
  }
}

int ORVModuleCount() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return static_cast<int>(registry.modules.size());
}

ORVOMModule* ORVModuleAt(int index) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (index < 0 || index >= static_cast<int>(registry.modules.size())) return nullptr;
  return registry.modules[static_cast<std::size_t>(index)].module;
}
