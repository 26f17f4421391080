// The environment services, over the C library's getenv, which every supported system has.
#include "velmora/platform/system/environment.h"

#include <cstdlib>
#include <cstring>

const char* ORVGetEnv(const char* name) {
  if (name == nullptr) return nullptr;
  return std::getenv(name);
}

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
