// SPDX-License-Identifier: Apache-2.0
// qel::internal::exit_callback: exit functions that a module asks the runtime to keep, and runs
// at its own unload through `call` with the identifiers it collected.
#ifndef VELMORA_PLATFORM_RUNTIME_EXIT_CALLBACK_H_
#define VELMORA_PLATFORM_RUNTIME_EXIT_CALLBACK_H_

#include <cstdint>
#include <vector>

#include "velmora/platform/system/platform_export.h"

namespace qel {
namespace internal {

/// The request to keep one exit function with its value until the module's unload.
class ORV_PLATFORM_API exit_callback {
 public:
  /// An exit function: receives its recorded value; its result is not used.
  typedef int (*function_type)(int);

  // Records `function` and `value` in the runtime under a new identifier. With a null function
  // nothing is recorded and `flag` is set: there is nothing for the caller to register.
  exit_callback(function_type function, int value);
  // Forgets nothing: the recorded callback stays until `call` runs it.
  ~exit_callback();

  // Runs, in list order, each recorded callback whose identifier `identifiers` holds, giving it
  // its value; each recorded callback runs at most once, so a second call runs nothing again.
  static void call(const std::vector<std::int32_t>& identifiers);

  bool flag;                // set when there is nothing to register
  std::int32_t identifier;  // the runtime's identifier of the recorded callback
  int result;               // for the caller: result of its request to the C runtime's exit list
};

}  // namespace internal
}  // namespace qel

// Number of exit callbacks recorded and not run yet, for tests and diagnostics.
ORV_PLATFORM_API int ORVPendingExitCallbackCount();

#endif  // VELMORA_PLATFORM_RUNTIME_EXIT_CALLBACK_H_
