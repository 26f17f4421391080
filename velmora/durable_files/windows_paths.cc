// SPDX-License-Identifier: Apache-2.0
// Normalising "\\?\" paths, which the system takes verbatim.
#include "velmora/durable_files/internal/windows_paths.h"

#include <vector>

namespace velmora {
namespace durable_files {

// Rebuilds a "\\?\" path from its parts: one pass splits at either separator, and endPart resolves
// each finished part against the list, which is then joined with single backslashes.
std::string VerbatimPathNormalised(const std::string& path) {
  static const std::string kPrefix = "\\\\?\\";
  if (path.compare(0, kPrefix.size(), kPrefix) != 0) return path;
  std::vector<std::string> parts;
  std::string part;
  const auto endPart = [&] {
    if (part == "..") {
      // The volume stays: "UNC" with its server and share, or the drive.
      const std::size_t volumeParts = !parts.empty() && parts[0] == "UNC" ? 3 : 1;
      // With "UNC\server\share\.." three parts are held and 3 > 3 fails, so the share stays.
      if (parts.size() > volumeParts) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (std::size_t i = kPrefix.size(); i < path.size(); ++i) {
    const char c = path[i];
    if (c == '/' || c == '\\') {
      endPart();
    } else {
      part.push_back(c);
    }
  }
  const bool endsWithSeparator = !path.empty() && (path.back() == '/' || path.back() == '\\');
  // The last part has no separator after it, so without this call "name.txt" would be lost.
  endPart();
  std::string normalised = kPrefix;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normalised.push_back('\\');
    normalised += parts[i];
  }
  // A drive alone gets its root separator: "C:\a\.." shrinks to "C:" and comes out as "C:\".
  if (endsWithSeparator || parts.size() == 1) normalised.push_back('\\');
  return normalised;
}

}  // namespace durable_files
}  // namespace velmora
