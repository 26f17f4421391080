// SPDX-License-Identifier: Apache-2.0
// Failure codes: the same HRESULT for the same situation on every system, always a failure.
#include "velmora/durable_files/failure_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "velmora/system_errors/win32_errno.h"
#include "velmora/velmora_c.h"

namespace velmora {
namespace durable_files {
namespace {

TEST(FailureCodes, SituationsHaveTheirWin32BasedResult) {
  struct Case {
    int errnoValue;
    std::uint32_t result;
  };
  const Case cases[] = {
      {ENOENT, 0x80070002u}, {EACCES, 0x80070005u}, {EPERM, 0x80070005u},  {ENOMEM, 0x8007000Eu},
      {EINVAL, 0x80070057u}, {ENOSPC, 0x80070070u}, {EBUSY, 0x80070021u},  {EROFS, 0x80070013u},
      {EILSEQ, 0x8007000Du}, {ELOOP, 0x80070781u},  {EMLINK, 0x80070476u}, {EIO, 0x8007045Du},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(HResultOfErrno(c.errnoValue)), c.result) << c.errnoValue;
  }
}

// The C surface names the codes its callers compare with: each name is the code this table
// gives its situation, so the two never drift apart.
TEST(FailureCodes, TheCSurfaceNamesTheCodesThisTableGives) {
  struct Case {
    int errnoValue;
    std::int32_t named;
  };
  const Case cases[] = {
      {ENOENT, VELMORA_E_FILE_NOT_FOUND},
      {ENOTDIR, VELMORA_E_PATH_NOT_FOUND},
      {EACCES, VELMORA_E_ACCESS_DENIED},
      {EPERM, VELMORA_E_ACCESS_DENIED},
      {EILSEQ, VELMORA_E_INVALID_DATA},
      {EROFS, VELMORA_E_WRITE_PROTECT},
      {ETXTBSY, VELMORA_E_SHARING_VIOLATION},
      {EBUSY, VELMORA_E_LOCK_VIOLATION},
      {ENOSPC, VELMORA_E_DISK_FULL},
      {ENAMETOOLONG, VELMORA_E_FILENAME_EXCED_RANGE},
      {EIO, VELMORA_E_IO_DEVICE},
      {EMLINK, VELMORA_E_TOO_MANY_LINKS},
      {ELOOP, VELMORA_E_CANT_RESOLVE_FILENAME},
      {ENOMEM, VELMORA_E_OUTOFMEMORY},
      {EINVAL, VELMORA_E_INVALIDARG},
  };
  for (const Case& c : cases) EXPECT_EQ(HResultOfErrno(c.errnoValue), c.named) << c.errnoValue;
}

// A failure that Windows reports reaches the caller as the HRESULT of the same Win32 code, on the
// way through its errno value.
TEST(FailureCodes, Win32FailuresComeBackAsTheirOwnCode) {
  const std::uint32_t codes[] = {
      2,     // ERROR_FILE_NOT_FOUND
      4,     // ERROR_TOO_MANY_OPEN_FILES
      5,     // ERROR_ACCESS_DENIED
      17,    // ERROR_NOT_SAME_DEVICE
      19,    // ERROR_WRITE_PROTECT
      32,    // ERROR_SHARING_VIOLATION
      33,    // ERROR_LOCK_VIOLATION
      55,    // ERROR_DEV_NOT_EXIST
      80,    // ERROR_FILE_EXISTS
      112,   // ERROR_DISK_FULL
      145,   // ERROR_DIR_NOT_EMPTY
      206,   // ERROR_FILENAME_EXCED_RANGE
      223,   // ERROR_FILE_TOO_LARGE
      1117,  // ERROR_IO_DEVICE
      1142,  // ERROR_TOO_MANY_LINKS
      1460,  // ERROR_TIMEOUT
      1921,  // ERROR_CANT_RESOLVE_FILENAME
  };
  for (const std::uint32_t code : codes) {
    EXPECT_EQ(static_cast<std::uint32_t>(HResultOfErrno(system_errors::ErrnoOfWin32(code))), 0x80070000u | code)
        << code;
  }
}

TEST(FailureCodes, EveryFailureHasTheSeverityBitAndSuccessStaysZero) {
  EXPECT_EQ(HResultOfErrno(0), 0);
  EXPECT_STREQ(FailureText(0), "success");
  for (int value = 1; value < 200; ++value) {
    EXPECT_LT(HResultOfErrno(value), 0) << value;
    EXPECT_FALSE(std::string(FailureText(value)).empty()) << value;
  }
  // A value without a line of its own is an unexpected failure.
  EXPECT_EQ(static_cast<std::uint32_t>(HResultOfErrno(-7)), 0x80004005u);
  EXPECT_STREQ(FailureText(-7), "unexpected failure");
}

}  // namespace
}  // namespace durable_files
}  // namespace velmora
