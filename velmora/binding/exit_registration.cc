// SPDX-License-Identifier: Apache-2.0
// The module's exit-callback list: identifiers of the runtime's exit callbacks that run when the
// module is unloaded. Created on first need, freed at unload after the callbacks ran. When the
// process ends with the module loaded, the callbacks are forgone (see ForgoExitCallbacks).
#include "velmora/binding/private/exit_registration.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "velmora/platform/runtime/exit_callback.h"

namespace velmora {
namespace binding {

namespace {

std::vector<std::int32_t>* exitCallbackList = nullptr;
std::once_flag exitCallbackListCreated;
std::atomic<bool> exitCallbacksForgone{false};

// Registered first, so it runs last at unload: after every hand-over.
void FreeExitCallbackList() {
  delete exitCallbackList;
  exitCallbackList = nullptr;
}

void HandOverExitCallbackList() {
  if (exitCallbacksForgone.load(std::memory_order_acquire)) return;
  if (exitCallbackList != nullptr) qel::internal::exit_callback::call(*exitCallbackList);
}

}  // namespace

void RegisterExitCallback(int (*function)(int), int value) {
  qel::internal::exit_callback callback(function, value);
  if (callback.flag) return;
  std::call_once(exitCallbackListCreated, [] {
    exitCallbackList = new std::vector<std::int32_t>();
    std::atexit(FreeExitCallbackList);
  });
  callback.result = std::atexit(HandOverExitCallbackList) == 0 ? 0 : -1;
  if (callback.result == 0) exitCallbackList->push_back(callback.identifier);
}

void ForgoExitCallbacks() { exitCallbacksForgone.store(true, std::memory_order_release); }

}  // namespace binding
}  // namespace velmora
