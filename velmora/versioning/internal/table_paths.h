// Where the versioning table files go: the directory named by "ORVTemp", the file names built
// by plain concatenation, and the test that keeps a per-element file inside that directory.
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
// itself), "." and "..", and any text holding "/", "\\" or a NUL.
bool IsPlainNamePart(const ORVUnicodeString& sourceId);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_PATHS_H_
