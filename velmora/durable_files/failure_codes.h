// SPDX-License-Identifier: Apache-2.0
// Failure codes that read the same on every system. The durable file operations report errno
// values, whose numbers differ between C runtimes (EILSEQ is 84 on Linux and 42 with MinGW) and
// which SUCCEEDED() reads as success. Callers that hand a failure to their own callers turn it
// into an HRESULT built from the Win32 code for the same situation, as COM does
// (0x80070000 | code), together with a short text that names it.
#ifndef VELMORA_DURABLE_FILES_FAILURE_CODES_H_
#define VELMORA_DURABLE_FILES_FAILURE_CODES_H_

#include <cstdint>

namespace velmora {
namespace durable_files {

// The HRESULT of an errno value: 0 for 0; the Win32-based failure for the situations the file
// operations report (ENOSPC: HRESULT_FROM_WIN32(ERROR_DISK_FULL), EACCES:
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), ENOMEM: E_OUTOFMEMORY, EINVAL: E_INVALIDARG, ...);
// E_FAIL for any other. Every failure has the severity bit set.
std::int32_t HResultOfErrno(int errnoValue);

// A short English text for an errno value ("no space left on the disk"); "success" for 0, and
// "unexpected failure" for a value without one of its own. Never null, never to be freed.
const char* FailureText(int errnoValue);

}  // namespace durable_files
}  // namespace velmora

#endif  // VELMORA_DURABLE_FILES_FAILURE_CODES_H_
