// SPDX-License-Identifier: Apache-2.0
// Where the versioning table files go: the directory named by "ORVTemp", the file names built
// by plain concatenation, the test that keeps a per-element file inside that directory, and the
// names of the files that stand beside a table file: its recovery file and its temporary files.
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_PATHS_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_PATHS_H_

#include <string>

#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace versioning {

// The value of "ORVTemp", read now; fallback when it is not set.
std::string TableDirectory(const char* fallback);

// directory + "/" + name + ".txt", nothing checked or normalised: name is the caller's own.
std::string TableFilePath(const std::string& directory, const char* name);

// True when sourceId, which comes from the exchanged data, can be put into a file name without
// turning that name into a path: false for an empty text (which would name the table file
// itself) and any text holding "/", "\\" or a NUL. "." and ".." are plain names here: they only
// ever end up inside a longer name (name + "." + ".txt").
bool IsPlainNamePart(const ORVUnicodeString& sourceId);

// The directory part of path, its last "/" or "\\" included ("" when it has none).
std::string DirectoryOf(const std::string& path);

// The two forms of a name that stands beside the file at path: the long one, path + suffix, and
// the short one, used when the system finds the long one too long: the directory of path +
// "velmora-" + sixteen hexadecimal digits of a hash of path + suffix. Neither ends with ".txt",
// so neither is ever the name of a table file.
struct BesideNames {
  std::string longForm;
  std::string shortForm;
};
BesideNames NamesBeside(const std::string& path, const std::string& suffix);

// Where the reader keeps the table file at path while its table is in memory: the file is moved
// there rather than deleted, and removed once a new table has been written in its place.
BesideNames RecoveryNames(const std::string& tablePath);

// The temporary names of the file at path, one per slot from 0: path + ".tmp" for slot 0, path
// + "." + slot + ".tmp" after it (and their short forms).
BesideNames TemporaryNames(const std::string& path, int slot);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_PATHS_H_
