// SPDX-License-Identifier: Apache-2.0
// A shared library loaded and unloaded at run time by the test itself, with the system's own
// loader: dlopen and dlclose, or LoadLibrary and FreeLibrary on Windows.
#ifndef TESTS_LOAD_LOADED_LIBRARY_H_
#define TESTS_LOAD_LOADED_LIBRARY_H_

#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace loaded_library {

#if defined(_WIN32)

inline std::wstring Wide(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], size);
  return wide;
}

using Handle = HMODULE;
inline Handle Open(const char* path) { return LoadLibraryW(Wide(path).c_str()); }
inline void* Symbol(Handle library, const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); }
inline bool Close(Handle library) { return FreeLibrary(library) != 0; }
// True while the library at path is still mapped into the process.
inline bool IsMapped(const char* path) { return GetModuleHandleW(Wide(path).c_str()) != nullptr; }
inline std::string LastError() { return "system error " + std::to_string(GetLastError()); }

#else

using Handle = void*;
inline Handle Open(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
inline void* Symbol(Handle library, const char* name) { return dlsym(library, name); }
inline bool Close(Handle library) { return dlclose(library) == 0; }
inline bool IsMapped(const char* path) {
  void* again = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (again != nullptr) dlclose(again);
  return again != nullptr;
}
inline std::string LastError() {
  const char* message = dlerror();
  return message != nullptr ? message : "";
}

#endif

}  // namespace loaded_library

#endif  // TESTS_LOAD_LOADED_LIBRARY_H_
