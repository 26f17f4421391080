// SPDX-License-Identifier: Apache-2.0
// The calls of the file services that differ between systems, one implementation per system
// (file_system_posix.cc, file_system_windows.cc). Paths are narrow text; failures answer an errno
// value, never 0.
#ifndef VELMORA_PLATFORM_SYSTEM_INTERNAL_FILE_SYSTEM_H_
#define VELMORA_PLATFORM_SYSTEM_INTERNAL_FILE_SYSTEM_H_

#include <cstdio>

namespace orv_internal {
namespace file_system {

// The failure code of a call that may or may not have set errno.
int LastError();

// Opens path with a C library mode ("rb", "wb"); null with errno set on failure. Where the
// system has files that are not regular (FIFOs, sockets, devices), only a regular file is
// opened, and without blocking: anything else fails with EINVAL (EISDIR for a folder).
std::FILE* Open(const char* path, const char* mode);

int RemoveFile(const char* path);

// True for a folder: the C library opens one for reading on some systems, and every read
// then fails.
bool IsFolder(const char* path);

}  // namespace file_system
}  // namespace orv_internal

#endif  // VELMORA_PLATFORM_SYSTEM_INTERNAL_FILE_SYSTEM_H_
