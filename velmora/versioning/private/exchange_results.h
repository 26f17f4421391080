// SPDX-License-Identifier: Apache-2.0
// What the module's upper layers learn of the versioning table's file exchanges beyond the
// results of the calls: where a failed read or close sends its message (the composition root
// hands down a function that writes to the exchange report), and how the last read went, told
// apart as the C surface answers it (a table read, no table yet, a failure).
#ifndef VELMORA_VERSIONING_PRIVATE_EXCHANGE_RESULTS_H_
#define VELMORA_VERSIONING_PRIVATE_EXCHANGE_RESULTS_H_

#include "velmora/platform/system/com_types.h"

namespace velmora {
namespace versioning {

// Receives one message for each failed close (also one whose new table is in place but not
// flushed) and each read that failed for any reason but "no table yet": the table, the failure
// and what was kept on disk. Called on the thread of the read or close; must not call the
// versioning table. Null (the default): the messages go nowhere but to the result queries.
using FailureSink = void (*)(const char* message);
void SetFailureSink(FailureSink sink);

// How the last CreateVersioningTable of the process went.
enum class ReadKind {
  kRead,        // a table file was read to its end
  kNoTableYet,  // no table file of that name in a folder that exists: a first exchange
  kFailed,      // anything else: a missing folder, a refused file, a failed lock or read
};
struct ReadResult {
  ReadKind kind;
  HRESULT result;       // S_OK, S_FALSE (no table yet), or a failure with the severity bit set
  int systemErrno;      // the system's error number of a failure, else 0
  const char* message;  // "" unless kFailed: valid until the next read
};
ReadResult LastReadResult();

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_PRIVATE_EXCHANGE_RESULTS_H_
