// SPDX-License-Identifier: Apache-2.0
// The Windows entry point: turns off per-thread notifications, which the module does not use,
// and at the end of the process (the module still loaded) forgoes the exit callbacks, which
// would release components of other modules after their own teardown. An unload by FreeLibrary
// keeps the whole teardown.
#if defined(_WIN32)
#include <windows.h>

#include "velmora/binding/private/exit_registration.h"

// The module has no static TLS, so that the loader can turn its thread notifications off (it
// refuses for a module with a TLS directory). The C runtime's start-up code links in its TLS
// support, and with it a TLS directory, only to reach this callback; defined here as none, it
// leaves that support out. The module keeps no per-thread state of its own.
extern "C" const PIMAGE_TLS_CALLBACK __dyn_tls_init_callback = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  // A non-null reserved argument on detach: the process is ending, not unloading the module.
  if (reason == DLL_PROCESS_DETACH && reserved != nullptr) velmora::binding::ForgoExitCallbacks();
  return TRUE;
}
#endif
