// SPDX-License-Identifier: Apache-2.0
// How the versioning table's reads and closes tell their outcome: results, system error numbers
// and messages, the failure sink, and the count line.
#include "velmora/versioning/internal/exchange_results.h"

#include <cerrno>
#include <string>

#include "velmora/durable_files/failure_codes.h"
#include "velmora/versioning/internal/table_folder.h"
#include "velmora/versioning/internal/table_paths.h"
#include "velmora/versioning/private/exchange_results.h"

namespace velmora {
namespace versioning {

namespace {

// Process-wide, as the singleton is: used by one thread at a time.
FailureSink failureSink = nullptr;
bool countLineSet = false;
std::FILE* countLineStream = nullptr;

int closeErrno = 0;
std::string closeMessage;
ReadResult lastRead{ReadKind::kRead, S_OK, 0, ""};
std::string readMessage;

// Kept when a message cannot be made for want of memory.
constexpr char kNoMemoryForMessage[] = "velmora: a versioning table failed, and no memory was left to say how";

// The table, as a message names it: its name and the folder its files are in.
std::string TableNamed(const char* name, const char* fallback) {
  const std::string folder = TableDirectory(fallback);
  return std::string("the versioning table \"") + name + "\" in the folder \"" + (folder.empty() ? "/" : folder) + "\"";
}

// The failure, as a message names it: its text and the system's number for it.
std::string FailureNamed(int failure) {
  if (failure == 0) return "out of memory";
  return std::string(durable_files::FailureText(failure)) + " (system error " + std::to_string(failure) + ")";
}

// What a close kept on disk.
const char* KeptAfterClose(const CloseFacts& facts) {
  if (facts.inPlaceUnflushed) {
    return "the new table, in place, but it may not survive a power loss: its folder could not be flushed";
  }
  if (facts.complete) {
    return "the new table, without the records this failure names, which stay in memory only";
  }
  return "the table as the last completed exchange left it; this exchange's changes are in memory only";
}

// Keeps text in message, or the fixed text when there is no memory for it; the text kept.
const char* Keep(std::string& message, std::string (*make)(const void*), const void* context) {
  try {
    message = make(context);
    return message.c_str();
  } catch (...) {
    message.clear();
    return kNoMemoryForMessage;
  }
}

void Send(const char* message) {
  if (failureSink != nullptr) failureSink(message);
}

struct CloseContext {
  const char* name;
  const CloseFacts& facts;
};

std::string CloseMessage(const void* context) {
  const auto& close = *static_cast<const CloseContext*>(context);
  const char* what = close.facts.inPlaceUnflushed ? " was written, but not made durable: " : " was not written whole: ";
  return "velmora: " + TableNamed(close.name, "E:/") + what + FailureNamed(close.facts.failure) +
         ". Kept on disk: " + KeptAfterClose(close.facts) + ".";
}

struct ReadContext {
  const char* name;
  int failure;
  bool folderMissing;
};

std::string ReadMessage(const void* context) {
  const auto& read = *static_cast<const ReadContext*>(context);
  const std::string reason = read.folderMissing ? "the folder does not exist" : FailureNamed(read.failure);
  return "velmora: " + TableNamed(read.name, "") + " could not be read: " + reason +
         ". Kept on disk: every file as it was; this exchange's close writes nothing under this name.";
}

const char* closeMessageText = "";

}  // namespace

void SetFailureSink(FailureSink sink) { failureSink = sink; }

HRESULT NoteClose(const char* name, const CloseFacts& facts) {
  closeErrno = facts.failure;
  if (facts.failure == 0) {
    closeMessageText = "";
    return S_OK;
  }
  const CloseContext context{name, facts};
  closeMessageText = Keep(closeMessage, CloseMessage, &context);
  Send(closeMessageText);
  return facts.inPlaceUnflushed ? S_FALSE : durable_files::HResultOfErrno(facts.failure);
}

HRESULT NoteCloseWithoutTable(const char* name) {
  const CloseFacts facts{ENOMEM, false, false};
  NoteClose(name, facts);
  return E_FAIL;
}

void ForgetClose() {
  closeErrno = 0;
  closeMessageText = "";
}

int LastCloseErrno() { return closeErrno; }
const char* LastCloseMessage() { return closeMessageText; }

HRESULT NoteRead(const char* name, HRESULT result) {
  if (result == S_OK) {
    lastRead = ReadResult{ReadKind::kRead, S_OK, 0, ""};
    return result;
  }
  // What CreateVersioningTable answers: an errno value, or a failure HRESULT (no memory).
  const int failure = result > 0 ? static_cast<int>(result) : 0;
  std::string path;
  try {
    path = ReadTablePath(name);
  } catch (...) {
  }
  const bool folderThere = !path.empty() && FolderOfPathExists(path);
  if (failure == ENOENT && folderThere) {
    lastRead = ReadResult{ReadKind::kNoTableYet, S_FALSE, 0, ""};
    return result;
  }
  const ReadContext context{name, failure, failure == ENOENT && !folderThere};
  const char* message = Keep(readMessage, ReadMessage, &context);
  lastRead =
      ReadResult{ReadKind::kFailed, result > 0 ? durable_files::HResultOfErrno(failure) : result, failure, message};
  Send(message);
  return result;
}

ReadResult LastReadResult() { return lastRead; }

void SetCountLine(std::FILE* stream) {
  countLineSet = true;
  countLineStream = stream;
}

void PrintCountLine(int count) {
  std::FILE* stream = countLineSet ? countLineStream : stdout;
  if (stream == nullptr) return;
  std::fprintf(stream, "\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = %d \n\n", count);
}

}  // namespace versioning
}  // namespace velmora
