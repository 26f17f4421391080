// SPDX-License-Identifier: Apache-2.0
// Test support for the Windows build run under Wine: whether the test runs there, so that a test
// of a behaviour that Wine does not offer can say so in its skip message instead of failing.
#ifndef VELMORA_TESTING_WINE_TESTING_H_
#define VELMORA_TESTING_WINE_TESTING_H_

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace wine_testing {

// True when the process is a Windows program run by Wine (its ntdll names its version).
inline bool RunningUnderWine() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace wine_testing

#endif  // VELMORA_TESTING_WINE_TESTING_H_
