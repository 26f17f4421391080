// SPDX-License-Identifier: Apache-2.0
// Whether the module's reader would take a table file at all: it reads no table reached through
// a symbolic link (on Windows, a name-surrogate reparse point: a symbolic link or a junction) and
// none in a file with other names (hard links) that belongs to another user, since another
// user's link can show it a file it was not given; a hard link to a file of the user's own is
// read as any file.
#ifndef TOOLS_VELMORA_TABLE_LINKS_H_
#define TOOLS_VELMORA_TABLE_LINKS_H_

#include <cstdio>
#include <string>

namespace velmora_tool {

enum class TableLink {
  kNone,                // read as any file
  kSymbolic,            // a symbolic link at path
  kOtherUsersHardLink,  // a file of other names too, another user's
};

// How the file at path (UTF-8), which file is open on, is reached. kNone when it cannot be told.
TableLink LinkOf(const std::string& path, std::FILE* file);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TABLE_LINKS_H_
