// SPDX-License-Identifier: Apache-2.0
// The form of a Windows path that the system takes as it is: "\\?\" paths skip the system's own
// normalising, so the module does it for them. Plain text rules, the same on every system, so
// that they are checked everywhere.
#ifndef VELMORA_DURABLE_FILES_INTERNAL_WINDOWS_PATHS_H_
#define VELMORA_DURABLE_FILES_INTERNAL_WINDOWS_PATHS_H_

#include <string>

namespace velmora {
namespace durable_files {

// path itself unless it starts with "\\?\"; then the part after the prefix with "/" turned into
// "\", runs of separators made one, "." parts dropped and each ".." part taking away the part
// before it (never the volume, the first part: "C:" or "UNC\server\share"). A table path joined
// as directory + "/" + name + ".txt" under "ORVTemp=\\?\C:\tables" so names C:\tables\name.txt.
std::string VerbatimPathNormalised(const std::string& path);

}  // namespace durable_files
}  // namespace velmora

#endif  // VELMORA_DURABLE_FILES_INTERNAL_WINDOWS_PATHS_H_
