// SPDX-License-Identifier: Apache-2.0
// The directory part, file names and side names of the versioning table files.
#include "velmora/versioning/internal/table_paths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "velmora/platform/system/environment.h"
#include "velmora/versioning/versioning_mapping.h"

namespace velmora {
namespace versioning {

std::string TableDirectory(const char* fallback) {
  char* value = nullptr;
  if (ORVGetEnvValue(ORVEnvTempDirectory, value) != 0) return fallback;
  // Released however the copy ends, also when making it fails.
  const std::unique_ptr<char, void (*)(void*)> owned(value, std::free);
  return std::string(owned.get());
}

std::string TableFilePath(const std::string& directory, const char* name) { return directory + "/" + name + ".txt"; }

bool IsPlainNamePart(const ORVUnicodeString& sourceId) {
  const char* text = sourceId.ConvertToChar();
  const std::size_t length = static_cast<std::size_t>(sourceId.GetLengthInChar());
  if (length == 0 || std::strlen(text) != length) return false;
  return std::strpbrk(text, "/\\") == nullptr;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

BesideNames NamesBeside(const std::string& path, const std::string& suffix) {
  // FNV-1a, 64 bits: distinct paths of one directory do not share a short name.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char digits[17];
  std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(hash));
  return BesideNames{path + suffix, DirectoryOf(path) + "velmora-" + digits + suffix};
}

BesideNames RecoveryNames(const std::string& tablePath) { return NamesBeside(tablePath, ".recovery"); }

BesideNames TemporaryNames(const std::string& path, int slot) {
  return NamesBeside(path, slot == 0 ? std::string(".tmp") : "." + std::to_string(slot) + ".tmp");
}

}  // namespace versioning
}  // namespace velmora
