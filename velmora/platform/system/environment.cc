// SPDX-License-Identifier: Apache-2.0
// The environment services. On POSIX systems the C library's getenv reads the process
// environment itself. On Windows the C runtime keeps a copy of its own, taken at start-up and
// kept up to date only by its own calls: a host that sets a variable with SetEnvironmentVariable
// before loading the module would not be seen. There the process environment is read with the
// wide call and its value given as UTF-8.
#include "velmora/platform/system/environment.h"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmora/platform/system/internal/windows_text.h"

namespace {

namespace windows_text = orv_internal::windows_text;

// The value of name in the process environment as UTF-8; false when it is not set.
bool ReadProcessVariable(const char* name, std::string& value) {
  std::wstring wideName;
  if (!windows_text::ToWide(name, wideName) || wideName.empty()) return false;
  std::vector<wchar_t> buffer(256);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      // 0 is also the length of a variable set to "".
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value.clear();
      return true;
    }
    if (length < buffer.size()) {
      value = windows_text::ToUtf8(buffer.data(), length);
      return true;
    }
    buffer.resize(length);  // too small: length is the size needed, NUL included
  }
}

// The UTF-8 values handed out, one per name, so that the text stays valid after the call; a
// value is replaced only when the variable has changed since. Never destroyed: code that runs
// during exit may still read the environment.
struct ValueCache {
  std::mutex lock;
  std::unordered_map<std::string, std::unique_ptr<std::string>> values;
};

ValueCache& Cache() {
  static ValueCache* const cache = new ValueCache;
  return *cache;
}

}  // namespace

const char* ORVGetEnv(const char* name) {
  if (name == nullptr) return nullptr;
  std::string value;
  if (!ReadProcessVariable(name, value)) return nullptr;
  ValueCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  std::unique_ptr<std::string>& held = cache.values[name];
  if (held == nullptr || *held != value) held = std::make_unique<std::string>(std::move(value));
  return held->c_str();
}

#else

const char* ORVGetEnv(const char* name) {
  if (name == nullptr) return nullptr;
  return std::getenv(name);
}

#endif  // _WIN32

int ORVGetEnvValue(const char* name, char*& value) {
  const char* found = ORVGetEnv(name);
  if (found == nullptr) return 1;
  const std::size_t size = std::strlen(found) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy == nullptr) return 2;
  std::memcpy(copy, found, size);
  value = copy;
  return 0;
}
