// SPDX-License-Identifier: Apache-2.0
// Failure codes: the same HRESULT for the same situation on every system, always a failure.
#include "velmora/durable_files/failure_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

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
