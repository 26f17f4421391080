// SPDX-License-Identifier: Apache-2.0
// File names that Windows does not take as names of files: the reserved device names and the
// names that open a stream of another file or that it refuses or alters. A table file named so
// would write to a device or to a hidden stream, or nowhere, while the table counts it as
// written; on Windows such a name counts as a file that cannot be opened. And the case of names,
// which the file systems of Windows do not tell apart.
#ifndef VELMORA_VERSIONING_RECORDS_WINDOWS_NAMES_H_
#define VELMORA_VERSIONING_RECORDS_WINDOWS_NAMES_H_

#include <string>
#include <string_view>

namespace velmora {
namespace versioning {

// True when fileName (one part of a path, UTF-8) is one that Windows routes elsewhere or changes:
// - a reserved device name, in any case, alone or followed by spaces or an extension: CON, PRN,
//   AUX, NUL, CONIN$, CONOUT$, COM1 to COM9, LPT1 to LPT9, and COM and LPT with a superscript 1,
//   2 or 3 ("nul.txt", "Com1 .log");
// - a name holding ':' (which opens an alternate data stream of the file before it), one of
//   '<', '>', '"', '|', '?', '*' (wildcards and characters no file name may hold) or a control
//   character (bytes 1 to 31);
// - a name that ends in a dot or a space (which Windows drops, naming another file).
// The same on every system, so that it can be checked everywhere.
bool IsWindowsReservedName(std::string_view fileName);

// True when the table file of name, name + ".txt" in the table directory, has a name that
// Windows takes as it is: no part that name gives the path (between "/" or "\\", the last one
// with ".txt") is a reserved name; "." and ".." parts lead to folders, as anywhere. The same on
// every system.
bool IsWindowsTableName(std::string_view name);

// True when the table file of name names a file of its own on this system: on Windows when
// IsWindowsTableName holds; elsewhere always.
bool NamesATableFileHere(std::string_view name);

// Whether the file systems of this system take names that differ only in case as one name.
#if defined(_WIN32)
constexpr bool kNamesFoldCase = true;
#else
constexpr bool kNamesFoldCase = false;
#endif

// name (UTF-8) in the form in which this system's file systems compare names: on Windows each
// UTF-16 unit in upper case, as the system maps it without linguistic casing (NTFS keeps a
// table of the same simple mapping), then ASCII letters in lower case, so that an ASCII name
// keeps the form it has always had here; text that is not UTF-8 stays as it is. Elsewhere name
// itself. Two names are one file name when their forms are equal.
std::string CaseFoldedHere(const std::string& name);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_WINDOWS_NAMES_H_
