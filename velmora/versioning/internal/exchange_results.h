// SPDX-License-Identifier: Apache-2.0
// How the versioning table's reads and closes tell their outcome: the HRESULT of a close (and
// its errno and message), the classification of a read, the one message each failure sends to
// the failure sink, and the count line a close prints.
#ifndef VELMORA_VERSIONING_INTERNAL_EXCHANGE_RESULTS_H_
#define VELMORA_VERSIONING_INTERNAL_EXCHANGE_RESULTS_H_

#include <cstdio>

#include "velmora/platform/system/com_types.h"

namespace velmora {
namespace versioning {

// What a close achieved, as the close's result tells it.
struct CloseFacts {
  int failure;            // the first failure met, an errno value; 0 for none
  bool complete;          // every file this close wrote is in place
  bool inPlaceUnflushed;  // the new table is in place, but the folder flush after it failed
};

// Records the outcome of the close of name: its errno and message for GetLastCloseErrno and
// GetLastCloseMessage, and the message sent to the failure sink. Answers the close's HRESULT:
// S_OK, S_FALSE when the table is in place but not flushed, else the failure's HRESULT.
HRESULT NoteClose(const char* name, const CloseFacts& facts);
// The same for a close that had no table to write (its construction failed): E_FAIL.
HRESULT NoteCloseWithoutTable(const char* name);
// A new singleton starts with no close behind it.
void ForgetClose();
int LastCloseErrno();
const char* LastCloseMessage();

// Records the result of the read of name (what CreateVersioningTable answers: 0, an errno
// value, or an HRESULT failure), sends a failure's message to the sink, and answers result.
HRESULT NoteRead(const char* name, HRESULT result);

// The count line's stream: standard output until SetCountLine; null turns the line off.
void SetCountLine(std::FILE* stream);
// Prints "\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = %d \n\n".
void PrintCountLine(int count);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_EXCHANGE_RESULTS_H_
