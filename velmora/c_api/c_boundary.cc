// SPDX-License-Identifier: Apache-2.0
#include "velmora/c_api/internal/c_boundary.h"

#include <cstdlib>
#include <cstring>

namespace velmora {
namespace c_api {

namespace {

// The length of a well-formed UTF-8 sequence that starts at text, or 0 when none starts there.
// text is NUL-terminated, so a sequence cut short stops at the NUL, which is no continuation.
std::size_t SequenceLength(const unsigned char* text) {
  const unsigned char lead = text[0];
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80;   // the range of the second byte, narrower after some leads
  unsigned char high = 0xBF;  // (no overlong forms, no surrogates, nothing past U+10FFFF)
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The second byte is tested first and against the narrowed range: E0 9F BF fails because E0
  // raised low to A0, and ED A0 80 fails because ED lowered high to 9F. A NUL here is below every
  // low bound, so the bytes after the terminator are not read.
  if (text[1] < low || text[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (text[i] < 0x80 || text[i] > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool IsAcceptedText(const char* text) {
  if (text == nullptr) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t at = 0;
  while (bytes[at] != 0) {
    const std::size_t length = SequenceLength(bytes + at);
    if (length == 0) return false;
    at += length;
    // Tested after the whole sequence is added, so a text of exactly the limit passes and goes on
    // to meet its NUL, while a character that starts within the limit and ends beyond it is
    // refused.
    if (at > VELMORA_MAX_TEXT_BYTES) return false;
  }
  return true;
}

// Stops at the first refused text; an empty list is accepted.
std::int32_t CheckTexts(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    if (!IsAcceptedText(text)) return VELMORA_E_INVALIDARG;
  }
  return VELMORA_S_OK;
}

// A null pointer with count 0 passes, which lets a caller leave an array out; null with a positive
// count does not.
bool IsAcceptedArray(const void* values, std::int32_t count) { return count >= 0 && (values != nullptr || count == 0); }

// The extra byte carries the terminating NUL along. This relies on GetLengthInChar counting the
// bytes ConvertToChar yields, without the NUL.
char* CopyOut(const ORVUnicodeString& text) {
  const auto length = static_cast<std::size_t>(text.GetLengthInChar());
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text.ConvertToChar(), length + 1);
  return copy;
}

// Null means either empty or no memory, and only ok tells them apart. ok is written on failure
// alone, so one flag set to true beforehand can serve several calls in a row.
int32_t* CopyOut(const ORVRawCollint& values, bool& ok) {
  const int size = values.Size();
  if (size == 0) return nullptr;
  auto* copy = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<std::size_t>(size)));
  if (copy == nullptr) {
    ok = false;
    return nullptr;
  }
  // The collection counts from 1 and the C array from 0.
  for (int i = 0; i < size; ++i) copy[i] = values[i + 1];
  return copy;
}

// Copies the pointers only, not what they point to, and takes no reference on the objects.
void** CopyOut(const std::vector<void*>& values, bool& ok) {
  if (values.empty()) return nullptr;
  auto* copy = static_cast<void**>(std::malloc(sizeof(void*) * values.size()));
  if (copy == nullptr) {
    ok = false;
    return nullptr;
  }
  std::memcpy(copy, values.data(), sizeof(void*) * values.size());
  return copy;
}

char** CopyOut(const std::vector<const char*>& texts) {
  // With 8-byte pointers, {"ab", ""} needs 16 + 3 + 1 = 20 bytes; block[0] then points to offset
  // 16 and block[1] to offset 19.
  std::size_t bytes = sizeof(char*) * texts.size();
  for (const char* text : texts) bytes += std::strlen(text) + 1;
  // malloc(0) may answer null, which callers would take for lack of memory, so an empty list still
  // asks for one byte.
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

// Keeps the order of values. With count 0 values is not read and may be null; a negative count
// must have been refused before, by IsAcceptedArray.
ORVRawCollint ToCollection(const int32_t* values, std::int32_t count) {
  ORVRawCollint collection(count);
  for (std::int32_t i = 0; i < count; ++i) collection.Append(values[i]);
  return collection;
}

}  // namespace c_api
}  // namespace velmora
