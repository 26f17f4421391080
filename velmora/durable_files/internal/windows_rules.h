// SPDX-License-Identifier: Apache-2.0
// Rules of the Windows durable files that are plain data: which failures are tried again and how
// long it waits, and which reparse points are links. The same on every system, so that they are
// checked everywhere.
#ifndef VELMORA_DURABLE_FILES_INTERNAL_WINDOWS_RULES_H_
#define VELMORA_DURABLE_FILES_INTERNAL_WINDOWS_RULES_H_

#include <cstdint>

namespace velmora {
namespace durable_files {

// True for a Win32 failure that a moment may cure: another program's passing handle or lock (a
// virus scanner, an indexer, a backup program opens files just written: ERROR_ACCESS_DENIED,
// ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION), or a network file system that drops out for a
// moment (ERROR_DEV_NOT_EXIST, ERROR_NETNAME_DELETED, ERROR_SEM_TIMEOUT,
// ERROR_NETWORK_UNREACHABLE).
bool IsPassingFailure(std::uint32_t code);

// How many times a call that failed so is tried again.
constexpr int kRetries = 10;

// The pause in milliseconds before try again number retry (0 for the first): 25 ms longer each
// time, from 25 ms to 250 ms, 1,375 ms in all.
std::uint32_t RetryPause(int retry);

// True for the tag of a reparse point that stands for another name (a symbolic link, a mount
// point or junction: the name-surrogate tags), which is never opened nor followed; the other
// reparse points (cloud-sync placeholders, deduplicated or compressed files) hold the file's own
// data, and are read and locked as files.
bool IsLinkTag(std::uint32_t reparseTag);

}  // namespace durable_files
}  // namespace velmora

#endif  // VELMORA_DURABLE_FILES_INTERNAL_WINDOWS_RULES_H_
