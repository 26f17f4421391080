// SPDX-License-Identifier: Apache-2.0
// The retries and the reparse points of the Windows durable files.
#include "velmora/durable_files/internal/windows_rules.h"

namespace velmora {
namespace durable_files {

namespace {

// One line a Win32 code tried again.
constexpr std::uint32_t kPassingFailures[] = {
    5,     // ERROR_ACCESS_DENIED
    32,    // ERROR_SHARING_VIOLATION
    33,    // ERROR_LOCK_VIOLATION
    55,    // ERROR_DEV_NOT_EXIST
    64,    // ERROR_NETNAME_DELETED
    121,   // ERROR_SEM_TIMEOUT
    1231,  // ERROR_NETWORK_UNREACHABLE
};

constexpr std::uint32_t kPauseStep = 25;  // milliseconds

// The bit of a reparse tag that marks a name surrogate (IsReparseTagNameSurrogate).
constexpr std::uint32_t kNameSurrogateBit = 0x20000000u;

}  // namespace

bool IsPassingFailure(std::uint32_t code) {
  for (const std::uint32_t passing : kPassingFailures) {
    if (passing == code) return true;
  }
  return false;
}

std::uint32_t RetryPause(int retry) { return kPauseStep * static_cast<std::uint32_t>(retry + 1); }

bool IsLinkTag(std::uint32_t reparseTag) { return (reparseTag & kNameSurrogateBit) != 0; }

}  // namespace durable_files
}  // namespace velmora
