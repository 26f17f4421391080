// SPDX-License-Identifier: Apache-2.0
// Exit callbacks of the module: functions that run when the module is unloaded.
#ifndef VELMORA_BINDING_PRIVATE_EXIT_REGISTRATION_H_
#define VELMORA_BINDING_PRIVATE_EXIT_REGISTRATION_H_

namespace velmora {
namespace binding {

// Asks for `function(value)` to run when the module is unloaded. The callback is dropped,
// silently, when the C runtime refuses to record the hand-over.
void RegisterExitCallback(int (*function)(int), int value);

// Tells that the process is ending with the module still loaded, rather than the module being
// unloaded: the exit callbacks then run no more. They release components of other modules,
// whose own teardown may have run by then; the process takes back the memory anyway.
void ForgoExitCallbacks();

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_BINDING_PRIVATE_EXIT_REGISTRATION_H_
