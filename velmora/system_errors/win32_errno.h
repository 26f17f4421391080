// SPDX-License-Identifier: Apache-2.0
// The errno value of a Win32 error code: the one Linux gives for the same situation, or, where
// Linux has no such situation (sharing and lock violations), the value whose HRESULT is built
// from the same Win32 code again. Plain numbers, so that the table is the same data and is
// checked on every system; one line a code.
#ifndef VELMORA_SYSTEM_ERRORS_WIN32_ERRNO_H_
#define VELMORA_SYSTEM_ERRORS_WIN32_ERRNO_H_

#include <cerrno>
#include <cstdint>

namespace velmora {
namespace system_errors {

struct Win32Errno {
  std::uint32_t code;
  int errnoValue;
};

inline constexpr Win32Errno kWin32Errnos[] = {
    {2, ENOENT},          // ERROR_FILE_NOT_FOUND
    {3, ENOENT},          // ERROR_PATH_NOT_FOUND
    {4, EMFILE},          // ERROR_TOO_MANY_OPEN_FILES
    {5, EACCES},          // ERROR_ACCESS_DENIED
    {6, EBADF},           // ERROR_INVALID_HANDLE
    {8, ENOMEM},          // ERROR_NOT_ENOUGH_MEMORY
    {14, ENOMEM},         // ERROR_OUTOFMEMORY
    {15, ENOENT},         // ERROR_INVALID_DRIVE
    {17, EXDEV},          // ERROR_NOT_SAME_DEVICE
    {19, EROFS},          // ERROR_WRITE_PROTECT
    {32, ETXTBSY},        // ERROR_SHARING_VIOLATION: another program holds the file open
    {33, EBUSY},          // ERROR_LOCK_VIOLATION: another program holds a lock of the file
    {39, ENOSPC},         // ERROR_HANDLE_DISK_FULL
    {53, ENOENT},         // ERROR_BAD_NETPATH
    {55, ENODEV},         // ERROR_DEV_NOT_EXIST
    {65, EACCES},         // ERROR_NETWORK_ACCESS_DENIED
    {67, ENOENT},         // ERROR_BAD_NET_NAME
    {80, EEXIST},         // ERROR_FILE_EXISTS
    {87, EINVAL},         // ERROR_INVALID_PARAMETER
    {112, ENOSPC},        // ERROR_DISK_FULL
    {121, ETIMEDOUT},     // ERROR_SEM_TIMEOUT
    {123, EINVAL},        // ERROR_INVALID_NAME
    {145, ENOTEMPTY},     // ERROR_DIR_NOT_EMPTY
    {161, ENOENT},        // ERROR_BAD_PATHNAME
    {183, EEXIST},        // ERROR_ALREADY_EXISTS
    {206, ENAMETOOLONG},  // ERROR_FILENAME_EXCED_RANGE
    {223, EFBIG},         // ERROR_FILE_TOO_LARGE
    {267, ENOTDIR},       // ERROR_DIRECTORY
    {1117, EIO},          // ERROR_IO_DEVICE
    {1142, EMLINK},       // ERROR_TOO_MANY_LINKS
    {1460, ETIMEDOUT},    // ERROR_TIMEOUT
    {1920, ELOOP},        // ERROR_CANT_ACCESS_FILE: a reparse point the system cannot follow
    {1921, ELOOP},        // ERROR_CANT_RESOLVE_FILENAME: too many links
};

// The errno value of code; EIO for a code without a line.
inline int ErrnoOfWin32(std::uint32_t code) {
  for (const Win32Errno& line : kWin32Errnos) {
    if (line.code == code) return line.errnoValue;
  }
  return EIO;
}

}  // namespace system_errors
}  // namespace velmora

#endif  // VELMORA_SYSTEM_ERRORS_WIN32_ERRNO_H_
