// SPDX-License-Identifier: Apache-2.0
// Tests of the table from Win32 error codes to errno values: the situations the file services
// and the durable files meet, a code without a line, one line per code, and on Windows the
// numbers of the system's own names.
#include "velmora/system_errors/win32_errno.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <set>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

using velmora::system_errors::ErrnoOfWin32;
using velmora::system_errors::kWin32Errnos;

struct Case {
  std::uint32_t code;
  int errnoValue;
};

TEST(Win32Errno, SituationsHaveTheirErrnoValue) {
  const Case cases[] = {
      {2, ENOENT},
      {3, ENOENT},
      {5, EACCES},
      {32, ETXTBSY},
      {33, EBUSY},
      {55, ENODEV},
      {80, EEXIST},
      {112, ENOSPC},
      {183, EEXIST},
      {19, EROFS},
      {206, ENAMETOOLONG},
      {1921, ELOOP},
      {121, ETIMEDOUT},
      // Codes without a line of their own: ERROR_NETNAME_DELETED, ERROR_NETWORK_UNREACHABLE, 0.
      {64, EIO},
      {1231, EIO},
      {0, EIO},
  };
  for (const Case& c : cases) EXPECT_EQ(c.errnoValue, ErrnoOfWin32(c.code)) << c.code;
}

TEST(Win32Errno, EveryCodeHasOneLine) {
  std::set<std::uint32_t> seen;
  for (const auto& line : kWin32Errnos) EXPECT_TRUE(seen.insert(line.code).second) << line.code;
}

#if defined(_WIN32)
// The table's numbers are those of the system's names.
TEST(Win32Errno, NumbersAreTheSystemsOwn) {
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_INVALID_HANDLE, EBADF},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
      {ERROR_OUTOFMEMORY, ENOMEM},
      {ERROR_INVALID_DRIVE, ENOENT},
      {ERROR_NOT_SAME_DEVICE, EXDEV},
      {ERROR_WRITE_PROTECT, EROFS},
      {ERROR_SHARING_VIOLATION, ETXTBSY},
      {ERROR_LOCK_VIOLATION, EBUSY},
      {ERROR_HANDLE_DISK_FULL, ENOSPC},
      {ERROR_BAD_NETPATH, ENOENT},
      {ERROR_DEV_NOT_EXIST, ENODEV},
      {ERROR_NETWORK_ACCESS_DENIED, EACCES},
      {ERROR_BAD_NET_NAME, ENOENT},
      {ERROR_FILE_EXISTS, EEXIST},
      {ERROR_INVALID_PARAMETER, EINVAL},
      {ERROR_DISK_FULL, ENOSPC},
      {ERROR_SEM_TIMEOUT, ETIMEDOUT},
      {ERROR_INVALID_NAME, EINVAL},
      {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
      {ERROR_BAD_PATHNAME, ENOENT},
      {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
      {ERROR_FILE_TOO_LARGE, EFBIG},
      {ERROR_DIRECTORY, ENOTDIR},
      {ERROR_IO_DEVICE, EIO},
      {ERROR_TOO_MANY_LINKS, EMLINK},
      {ERROR_TIMEOUT, ETIMEDOUT},
      {ERROR_CANT_ACCESS_FILE, ELOOP},
      {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
  };
  EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), sizeof(kWin32Errnos) / sizeof(kWin32Errnos[0]));
  for (const Case& c : cases) EXPECT_EQ(c.errnoValue, ErrnoOfWin32(c.code)) << c.code;
}
#endif

}  // namespace
