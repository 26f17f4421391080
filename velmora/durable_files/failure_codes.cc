// SPDX-License-Identifier: Apache-2.0
// The one table from errno values to the HRESULTs and texts that callers see.
#include "velmora/durable_files/failure_codes.h"

#include <cerrno>

namespace velmora {
namespace durable_files {

namespace {

// Translates an errno value into an HRESULT and a short text, both taken from one constant table,
// so the two answers for a value come from the same line. HResultOfErrno and FailureText each
// settle 0 themselves, then ask Find for the line and fall back to a general failure when it
// returns null. The table is never written at run time, so calls need neither an order nor a lock.
constexpr std::uint32_t kFromWin32 = 0x80070000u;
// Stands in for an errno value that has no line in the table. Its top bit is set like that of the
// other results, so it too is negative once cast to a signed 32-bit value.
constexpr std::uint32_t kUnexpected = 0x80004005u;  // E_FAIL

// The result stays unsigned because a constant with the top bit set, such as 0x80070002, does not
// fit std::int32_t and would be a narrowing error in the braces below. The text points to a string
// literal, so it lives as long as the module and nobody frees it.
struct Failure {
  int errnoValue;
  std::uint32_t result;
  const char* text;
};

// One line a situation: the errno value, the HRESULT built from the Win32 code of the same
// situation, and its text.
constexpr Failure kFailures[] = {
    {ENOENT, kFromWin32 | 2, "no such file or folder"},               // ERROR_FILE_NOT_FOUND
    {ENOTDIR, kFromWin32 | 3, "a part of the path is not a folder"},  // ERROR_PATH_NOT_FOUND
    {EMFILE, kFromWin32 | 4, "too many open files"},                  // ERROR_TOO_MANY_OPEN_FILES
    {EACCES, kFromWin32 | 5, "access denied"},                        // ERROR_ACCESS_DENIED
    {EPERM, kFromWin32 | 5, "operation not permitted"},               // ERROR_ACCESS_DENIED
    {EBADF, kFromWin32 | 6, "invalid file handle"},                   // ERROR_INVALID_HANDLE
    {ENOMEM, kFromWin32 | 14, "out of memory"},                       // E_OUTOFMEMORY
    {EILSEQ, kFromWin32 | 13, "a record that would not read back was left out of the file"},  // ERROR_INVALID_DATA
    {EXDEV, kFromWin32 | 17, "not on the same device"},                                       // ERROR_NOT_SAME_DEVICE
    {EROFS, kFromWin32 | 19, "read-only file system"},                                        // ERROR_WRITE_PROTECT
    {ETXTBSY, kFromWin32 | 32, "the file is in use"},                                         // ERROR_SHARING_VIOLATION
    {EBUSY, kFromWin32 | 33, "another exchange holds the table"},                             // ERROR_LOCK_VIOLATION
    {EAGAIN, kFromWin32 | 33, "the lock is held elsewhere"},                                  // ERROR_LOCK_VIOLATION
    {ENXIO, kFromWin32 | 55, "no such device"},                                               // ERROR_DEV_NOT_EXIST
    {ENODEV, kFromWin32 | 55, "no such device"},                                              // ERROR_DEV_NOT_EXIST
    {EEXIST, kFromWin32 | 80, "the file exists"},                                             // ERROR_FILE_EXISTS
    {EINVAL, kFromWin32 | 87, "invalid argument"},                                            // E_INVALIDARG
    {ENOSPC, kFromWin32 | 112, "no space left on the disk"},                                  // ERROR_DISK_FULL
#ifdef EDQUOT
    {EDQUOT, kFromWin32 | 112, "disk quota exceeded"},                                        // ERROR_DISK_FULL
#endif
    {ENOTEMPTY, kFromWin32 | 145, "the folder is not empty"},                                 // ERROR_DIR_NOT_EMPTY
    {ENAMETOOLONG, kFromWin32 | 206, "the name is too long"},              // ERROR_FILENAME_EXCED_RANGE
    {EFBIG, kFromWin32 | 223, "the file is too large"},                    // ERROR_FILE_TOO_LARGE
    {EISDIR, kFromWin32 | 267, "a folder stands at the path"},             // ERROR_DIRECTORY
    {EIO, kFromWin32 | 1117, "input/output error"},                        // ERROR_IO_DEVICE
    {EMLINK, kFromWin32 | 1142, "the file has other names (hard links)"},  // ERROR_TOO_MANY_LINKS
    {ETIMEDOUT, kFromWin32 | 1460, "timed out"},                           // ERROR_TIMEOUT
    {ELOOP, kFromWin32 | 1921, "a link stands at the path"},               // ERROR_CANT_RESOLVE_FILENAME
};

// Scans from the top and stops at the first match, so a second line for the same errno value would
// never be reached. The pointer leads into the constant table and stays valid after the return.
const Failure* Find(int errnoValue) {
  for (const Failure& failure : kFailures) {
    if (failure.errnoValue == errnoValue) return &failure;
  }
  return nullptr;
}

}  // namespace

// ENOSPC, for example, finds the line with 112 (0x70), which gives 0x80070070, or -2147024784 as
// the signed value returned. Different errno values can share a result (EBUSY and EAGAIN both give
// 0x80070021), so an HRESULT does not lead back to one errno value.
std::int32_t HResultOfErrno(int errnoValue) {
  // The table has no line for 0, so without this test success would come back as E_FAIL.
  if (errnoValue == 0) return 0;
  const Failure* failure = Find(errnoValue);
  return static_cast<std::int32_t>(failure != nullptr ? failure->result : kUnexpected);
}

const char* FailureText(int errnoValue) {
  if (errnoValue == 0) return "success";
  const Failure* failure = Find(errnoValue);
  return failure != nullptr ? failure->text : "unexpected failure";
}

}  // namespace durable_files
}  // namespace velmora
