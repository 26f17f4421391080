// SPDX-License-Identifier: Apache-2.0
// File names that Windows does not take as names of files: the reserved device names and the
// names that open a stream of another file or that it refuses or alters. A per-element table file
// named so would write to a device or to a hidden stream, or nowhere, while the table counts it
// as written; on Windows such a name counts as a file that cannot be opened.
#ifndef VELMORA_VERSIONING_RECORDS_WINDOWS_NAMES_H_
#define VELMORA_VERSIONING_RECORDS_WINDOWS_NAMES_H_

#include <string>
#include <string_view>

namespace velmora {
namespace versioning {

// True when fileName (one part of a path, UTF-8) is one that Windows routes elsewhere or changes:
// - a reserved device name, in any case, alone or followed by spaces or an extension: CON, PRN,
//   AUX, NUL, COM1 to COM9, LPT1 to LPT9, and COM and LPT with a superscript 1, 2 or 3
//   ("nul.txt", "Com1 .log");
// - a name holding ':' (which opens an alternate data stream of the file before it) or one of
//   '<', '>', '"', '|', '?', '*' (wildcards and characters no file name may hold);
// - a name that ends in a dot or a space (which Windows drops, naming another file).
// The same on every system, so that it can be checked everywhere.
bool IsWindowsReservedName(std::string_view fileName);

// True when the last part of path (after its last '/' or '\\') names a file on this system: on
// Windows, when it is not a reserved name; elsewhere, always.
bool NamesAFileHere(const std::string& path);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_WINDOWS_NAMES_H_
