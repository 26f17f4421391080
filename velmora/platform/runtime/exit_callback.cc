// SPDX-License-Identifier: Apache-2.0
// Exit callbacks kept by the runtime until their module runs them.
#include "velmora/platform/runtime/exit_callback.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace qel {
namespace internal {

namespace {

// Keeps exit functions with their values in a process-wide table until they are asked for by
// identifier. The constructor records an entry under a fresh number, and call removes it before
// running it. One mutex guards the table and the counter, but it is not held while a callback
// runs.
struct RecordedCallback {
  exit_callback::function_type function;
  int value;
};

struct CallbackRegistry {
  std::mutex mutex;
  std::int32_t nextIdentifier = 1;
  std::unordered_map<std::int32_t, RecordedCallback> callbacks;
};

CallbackRegistry& Callbacks() {
  static CallbackRegistry* registry = new CallbackRegistry();
  return *registry;
}

}  // namespace

// With a null function the identifier stays 0, which the table never hands out at the start
// because numbering begins at 1.
exit_callback::exit_callback(function_type function, int value) : flag(function == nullptr), identifier(0), result(0) {
  if (flag) return;
  CallbackRegistry& registry = Callbacks();
  std::lock_guard<std::mutex> lock(registry.mutex);
  identifier = registry.nextIdentifier++;
  registry.callbacks[identifier] = RecordedCallback{function, value};
}

exit_callback::~exit_callback() = default;

void exit_callback::call(const std::vector<std::int32_t>& identifiers) {
  CallbackRegistry& registry = Callbacks();
  for (std::int32_t identifier : identifiers) {
    RecordedCallback callback{nullptr, 0};
    {
      std::lock_guard<std::mutex> lock(registry.mutex);
      auto found = registry.callbacks.find(identifier);
      // Unknown or already run identifiers are skipped, and the rest of the list still runs.
      if (found == registry.callbacks.end()) continue;
      callback = found->second;
      // Erased before the run and under the lock, so two threads given the same identifier cannot
      // both run it.
      registry.callbacks.erase(found);
    }
    callback.function(callback.value);  // outside the lock: the callback may register another
  }
}

}  // namespace internal
}  // namespace qel

int ORVPendingExitCallbackCount() {
  auto& registry = qel::internal::Callbacks();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return static_cast<int>(registry.callbacks.size());
}
