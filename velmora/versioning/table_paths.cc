// The directory part and file names of the versioning table files.
#include "velmora/versioning/internal/table_paths.h"

#include <cstdlib>
#include <cstring>

#include "velmora/binding/exchange_names.h"
#include "velmora/platform/system/environment.h"

namespace velmora {
namespace versioning {

std::string TableDirectory(const char* fallback) {
  char* value = nullptr;
  if (ORVGetEnvValue(ORVEnvTempDirectory, value) != 0) return fallback;
  std::string directory(value);
  std::free(value);
  return directory;
}

std::string TableFilePath(const std::string& directory, const char* name) {
  return directory + "/" + name + ".txt";
}

bool IsPlainNamePart(const ORVUnicodeString& sourceId) {
  const char* text = sourceId.ConvertToChar();
  const std::size_t length = static_cast<std::size_t>(sourceId.GetLengthInChar());
  if (length == 0 || std::strlen(text) != length) return false;
  if (sourceId == "." || sourceId == "..") return false;
  return std::strpbrk(text, "/\\") == nullptr;
}

}  // namespace versioning
}  // namespace velmora
