// SPDX-License-Identifier: Apache-2.0
// Where a read looks for a table file, and whether a table's folder is there.
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_FOLDER_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_FOLDER_H_

#include <string>

namespace velmora {
namespace versioning {

// The path a read of name reads. With a folder ("ORVTemp", or the one set by SetTableFolder)
// reads and closes share it. Without one the read's own path is "/" + name + ".txt" while the
// close writes "E:/" + "/" + name + ".txt": when nothing is at the read's path (nor its recovery
// file), the read looks where the close writes, so that it finds the table the last close wrote.
std::string ReadTablePath(const std::string& name);

// True when a folder stands at the directory part of path ("" for the current folder).
bool FolderOfPathExists(const std::string& path);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_FOLDER_H_
