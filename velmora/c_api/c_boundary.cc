// SPDX-License-Identifier: Apache-2.0
#include "velmora/c_api/internal/c_boundary.h"

#include <cstdlib>
#include <cstring>

namespace velmora {
namespace c_api {

namespace {

// The calling thread's last failure. Plain arrays and numbers: nothing to construct or destroy
// per thread, so no thread's exit has anything to free (on Windows the module asks for no
// thread notifications).
constexpr std::size_t kMessageBytes = 4096;
thread_local char lastMessage[kMessageBytes];
thread_local int lastErrno = 0;
// Only the pointer is kept, not a copy, so the name given to BeginCall must stay valid for as long
// as a failure may still be recorded under it.
thread_local const char* currentFunction = "";

// Appends text to the message from position at, within the buffer; the new end.
std::size_t Append(std::size_t at, const char* text) {
  while (*text != '\0' && at + 1 < kMessageBytes) lastMessage[at++] = *text++;
  // The loop stops with at no higher than 4095, so the terminator always fits. After a 15-byte
  // prefix, a 10000-byte text is cut to its first 4080 bytes.
  lastMessage[at] = '\0';
  return at;
}

// The text of a result code that nothing else explained.
const char* TextOf(std::int32_t result) {
  switch (result) {
    case VELMORA_E_INVALIDARG:
      return "an argument was refused (a null pointer, a negative count, or a text longer than "
             "VELMORA_MAX_TEXT_BYTES bytes); nothing changed";
    case VELMORA_E_OUTOFMEMORY:
      return "out of memory";
    default:
      return "failed";
  }
}

}  // namespace

std::recursive_mutex& SurfaceLock() {
  // Built on the first call, which C++ makes safe between threads, so no static initialisation
  // order matters.
  static std::recursive_mutex lock;
  return lock;
}

void BeginCall(const char* function) noexcept {
  currentFunction = function;
  // Emptying the first byte clears the whole message, and FinishCall tests that same byte to learn
  // whether the body recorded one.
  lastMessage[0] = '\0';
  lastErrno = 0;
}

void RecordFailure(const char* text, int systemErrno) noexcept {
  // Runs from the inside out, each Append starting at the end the previous one returned. The
  // buffer is overwritten from position 0, so text must not point into lastMessage.
  Append(Append(Append(0, currentFunction), ": "), text);
  lastErrno = systemErrno;
}

std::int32_t FinishCall(std::int32_t result) noexcept {
  // Only negative codes count as failures, so VELMORA_S_FALSE leaves the message empty. A message
  // already recorded, such as the one from CheckTexts, is kept rather than replaced by the general
  // text.
  if (result < 0 && lastMessage[0] == '\0') RecordFailure(TextOf(result), 0);
  return result;
}

// Points into the calling thread's own buffer, which its next BeginCall empties; a caller that
// needs the text longer must copy it.
const char* LastErrorMessage() noexcept { return lastMessage; }
int LastErrno() noexcept { return lastErrno; }

std::int32_t Failed(std::int32_t result, const char* text) noexcept {
  RecordFailure(text, 0);
  return result;
}

std::int32_t NoTable() noexcept {
  return Failed(VELMORA_E_FAIL, "no versioning table (velmora_versioning_create not called, or deleted since)");
}

std::int32_t NoMapping() noexcept {
  return Failed(VELMORA_E_FAIL, "no mapping (velmora_mapping_create not called, or deleted since)");
}

bool IsAcceptedText(const char* text) {
  if (text == nullptr) return false;
  // The bound is inclusive because a text of exactly VELMORA_MAX_TEXT_BYTES bytes has its NUL at
  // that index.
  for (std::size_t at = 0; at <= VELMORA_MAX_TEXT_BYTES; ++at) {
    if (text[at] == '\0') return true;
  }
  return false;
}

std::int32_t CheckTexts(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    if (!IsAcceptedText(text)) {
      return Failed(VELMORA_E_INVALIDARG, text == nullptr ? "a text argument is a null pointer"
                                                          : "a text is longer than VELMORA_MAX_TEXT_BYTES bytes");
    }
  }
  return VELMORA_S_OK;
}

bool IsAcceptedArray(const void* values, std::int32_t count) { return count >= 0 && (values != nullptr || count == 0); }

char* CopyOut(const ORVUnicodeString& text) {
  const auto length = static_cast<std::size_t>(text.GetLengthInChar());
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text.ConvertToChar(), length + 1);
  return copy;
}

int32_t* CopyOut(const ORVRawCollint& values, bool& ok) {
  const int size = values.Size();
  // An empty collection also gives null but leaves ok alone. Since ok is never set to true here,
  // the caller must do so beforehand to tell empty from out of memory.
  if (size == 0) return nullptr;
  auto* copy = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<std::size_t>(size)));
  if (copy == nullptr) {
    ok = false;
    return nullptr;
  }
  // The collection counts from 1, the C array from 0: copy[0] takes values[1].
  for (int i = 0; i < size; ++i) copy[i] = values[i + 1];
  return copy;
}

void** CopyOut(const std::vector<void*>& values, bool& ok) {
  if (values.empty()) return nullptr;
  auto* copy = static_cast<void**>(std::malloc(sizeof(void*) * values.size()));
  if (copy == nullptr) {
    ok = false;
    return nullptr;
  }
  // Copies the pointers only; freeing the array does not touch what they point to.
  std::memcpy(copy, values.data(), sizeof(void*) * values.size());
  return copy;
}

char** CopyOut(const std::vector<const char*>& texts) {
  // With 8-byte pointers, "first" and "" need 16 + 6 + 1 = 23 bytes. The pointers come first,
  // where malloc's alignment suits them; the characters need none.
  std::size_t bytes = sizeof(char*) * texts.size();
  for (const char* text : texts) bytes += std::strlen(text) + 1;
  // malloc(0) may return null, which would look like a lack of memory, so an empty list asks for
  // one byte.
  auto* block = static_cast<char**>(std::malloc(bytes == 0 ? 1 : bytes));
  if (block == nullptr) return nullptr;
  char* next = reinterpret_cast<char*>(block + texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::size_t length = std::strlen(texts[i]) + 1;
    std::memcpy(next, texts[i], length);
    block[i] = next;
    next += length;
  }
  return block;
}

ORVRawCollint ToCollection(const int32_t* values, std::int32_t count) {
  ORVRawCollint collection(count);
  // Keeps the order, so values[0] becomes element 1. With a count of 0 values is never read and
  // may be null.
  for (std::int32_t i = 0; i < count; ++i) collection.Append(values[i]);
  return collection;
}

}  // namespace c_api
}  // namespace velmora
