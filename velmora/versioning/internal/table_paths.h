// SPDX-License-Identifier: Apache-2.0
// Where the versioning table files go: the directory named by "ORVTemp", the file names built
// by plain concatenation, the test that keeps a per-element file inside that directory, and the
// names of the files that stand beside a table file: its recovery file, the temporary files it
// is written under, and the directory's lock file.
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_PATHS_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_PATHS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace versioning {

// The folder of the table files: the value of "ORVTemp", read now; when it is not set, the
// folder set by ORVMOVRVersioningMapping::SetTableFolder; without either, fallback.
std::string TableDirectory(const char* fallback);
// The folder set by ORVMOVRVersioningMapping::SetTableFolder; empty for none.
std::string& ConfiguredTableFolder();

// directory + "/" + name + ".txt", nothing checked or normalised: name is the caller's own.
std::string TableFilePath(const std::string& directory, const char* name);

// True when sourceId, which comes from the exchanged data, can be put into a file name without
// turning that name into a path: false for an empty text (which would name the table file
// itself) and any text holding "/" or a NUL, and on Windows "\\" (elsewhere a plain character of
// a file name). "." and ".." are plain names here: they only ever end up inside a longer name
// (name + "." + ".txt").
bool IsPlainNamePart(const ORVUnicodeString& sourceId);

// The directory part of path, its last separator included ("" when it has none): "/", and on
// Windows "\\" too.
std::string DirectoryOf(const std::string& path);
// The last part of path, after DirectoryOf.
std::string FileNameOf(const std::string& path);

// The two forms of a name that stands beside the file at path: the long one, path + suffix, and
// the short one, used when the system finds the long one too long: the directory of path +
// "velmora-" + 32 hexadecimal digits of the SHA-256 of path's file name + suffix. Neither ends
// with ".txt", so neither is ever the name of a table file, and no two file names share one.
struct BesideNames {
  std::string longForm;
  std::string shortForm;
};

// Where the reader keeps the table file at path while its exchange lasts: the file is moved
// there rather than deleted, and removed once the exchange has put a new table in place.
BesideNames RecoveryNames(const std::string& tablePath);

// The temporary names of the file at path written by the exchange of number exchange, as its
// count-th temporary: path + "." + 24 hexadecimal digits (the exchange's 16, the count's 8) +
// ".tmp", the short form carrying the SHA-256 of tableName (the name the close was given) in
// place of path's file name. Unpredictable, as the exchange's number is.
BesideNames TemporaryNames(const std::string& path, const std::string& tableName, std::uint64_t exchange,
                           std::uint32_t count);

// The start of the short form of tableName's temporary names: "velmora-" + 32 hexadecimal digits.
std::string TemporaryShortBase(const std::string& tableName);

// What a directory entry's name tells when it is a temporary of tableName's files: true, with
// the number of the exchange that made it, for a long form whose file name starts with
// tableName and for a short form starting with shortBase (TemporaryShortBase of tableName).
bool IsTemporaryOf(std::string_view entry, const std::string& tableName, const std::string& shortBase,
                   std::uint64_t& exchange);

// The lock file of the directory of the table file at path: DirectoryOf(path) + "velmora.lock".
std::string LockFilePath(const std::string& path);

// The position in the lock file that stands for the table file at path: the same for every
// spelling of one file name in one directory (on Windows whatever the case of its letters).
std::uint64_t NameLockOffset(const std::string& path);
// The position that stands for the exchange of number exchange while it lives.
std::uint64_t ExchangeLockOffset(std::uint64_t exchange);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_PATHS_H_
