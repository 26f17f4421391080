// SPDX-License-Identifier: Apache-2.0
// The platform's text value: ORVUnicodeString, and the error it throws for a position outside
// the text.
//
// A string holds the exact bytes of the narrow text it was given: what goes in comes back byte
// for byte, whether it is ASCII, UTF-8 or not valid UTF-8 at all. Every position and length is
// counted in those bytes, so positions computed on the string and on ConvertToChar() agree.
#ifndef VELMORA_PLATFORM_SYSTEM_UNICODE_STRING_H_
#define VELMORA_PLATFORM_SYSTEM_UNICODE_STRING_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "velmora/platform/system/platform_export.h"

namespace orv_internal {

// The key ORVUnicodeString::ComputeHashKey gives a text of these length bytes, defined here so
// that a caller holding the bytes (digits written on the stack, say) hashes them in line, without
// building a string. Eight bytes a step, each step a multiply and a shift, then a final mix so
// that every byte reaches every bit of the key. Never 0xFFFFFFFF.
inline unsigned int HashKey(const char* bytes, std::size_t length) {
  constexpr std::uint64_t kStep = 0xBF58476D1CE4E5B9ull;
  std::uint64_t mixed = 0x9E3779B97F4A7C15ull ^ length;
  std::size_t left = length;
  for (; left >= 8; left -= 8, bytes += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    mixed = (mixed ^ word) * kStep;
    mixed ^= mixed >> 31;
  }
  if (left > 0) {
    // The last 1 to 7 bytes as one word, byte i at bits 8i, gathered by two loads that may
    // overlap (an overlapping byte lands on the same bits twice) instead of a loop.
    const auto byte = [bytes](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
    };
    const auto four = [&byte](std::size_t i) {
      return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
    };
    const std::uint64_t word = left >= 4
                                   ? four(0) | four(left - 4) << (8 * (left - 4))
                                   : byte(0) | byte(left / 2) << (8 * (left / 2)) | byte(left - 1) << (8 * (left - 1));
    mixed = (mixed ^ word) * kStep;
    mixed ^= mixed >> 31;
  }
  mixed *= 0x94D049BB133111EBull;
  mixed ^= mixed >> 29;
  std::uint32_t key = static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
  // One value out of 2^32 is given up so that callers may keep it as their "no key" mark.
  if (key == 0xFFFFFFFFu) key = 0xFFFFFFFEu;
  return static_cast<unsigned int>(key);
}

}  // namespace orv_internal

// Thrown by SubString and Remove for a position or a length outside the text, in every build.
class ORV_PLATFORM_API ORVStringRangeError : public std::out_of_range {
 public:
  /// An error carrying message.
  explicit ORVStringRangeError(const std::string& message);
  ~ORVStringRangeError() override;
};

// A text value. Copying copies the text; nothing is shared between two strings.
class ORV_PLATFORM_API ORVUnicodeString {
 public:
  // An empty text.
  ORVUnicodeString();
  // The bytes of text up to its terminating NUL; a null text gives an empty string.
  ORVUnicodeString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  /// A copy of other's text.
  ORVUnicodeString(const ORVUnicodeString& other);
  // Leaves other empty.
  ORVUnicodeString(ORVUnicodeString&& other) noexcept;
  ~ORVUnicodeString();

  /// Replaces the text by a copy of other's; returns this string.
  ORVUnicodeString& operator=(const ORVUnicodeString& other);
  /// Takes other's text and leaves other empty; returns this string.
  ORVUnicodeString& operator=(ORVUnicodeString&& other) noexcept;
  // Replaces the text by the bytes of text; null empties the string.
  ORVUnicodeString& operator=(const char* text);

  ///@{
  // This text followed by other (or text, null counting as empty); this string is unchanged.
  ORVUnicodeString operator+(const ORVUnicodeString& other) const;
  ORVUnicodeString operator+(const char* text) const;
  ///@}
  ///@{
  // Adds other (or text, null counting as empty) at the end of this string; returns this string.
  ORVUnicodeString& Append(const ORVUnicodeString& other);
  ORVUnicodeString& Append(const char* text);
  ///@}

  ///@{
  // Byte-for-byte equality; a null text equals the empty string.
  bool operator==(const ORVUnicodeString& other) const;
  bool operator==(const char* text) const;
  ///@}
  ///@{
  /// The opposite of operator==.
  bool operator!=(const ORVUnicodeString& other) const;
  bool operator!=(const char* text) const;
  ///@}
  // Byte-wise lexicographic order, bytes taken as unsigned: a prefix sorts first. Texts of the
  // same fixed layout (such as dates written "YYYY-MM-DD") sort in their natural order.
  bool operator<(const ORVUnicodeString& other) const;

  // 2 when both texts are the same, 0 otherwise. It tells equality only, not an order: use
  // operator< for that.
  int Compare(const ORVUnicodeString& other) const;

  // A 32-bit key that is the same for equal texts, well spread over the 32 bits. It is never
  // 0xFFFFFFFF, which callers keep to mean "no key".
  unsigned int ComputeHashKey() const;

  // The number of bytes of the text.
  int GetLengthInChar() const;
  // True for the empty text.
  bool IsEmpty() const;

  // The position of text in this string, searching from start: mode 1 gives the first
  // occurrence at or after start, mode 2 the last occurrence at or after start. An empty text
  // occurs everywhere: mode 1 gives start, mode 2 gives the length. -1 when text does not
  // occur, when start is outside [0, length] or for any other mode.
  int SearchSubString(const ORVUnicodeString& text, int start = 0, int mode = 1) const;

  // The length bytes from position (fewer when the text ends first). position may be the
  // length itself (giving the empty text). Throws ORVStringRangeError for a negative position,
  // a position past the length or a negative length.
  ORVUnicodeString SubString(int position, int length) const;
  // Takes out count bytes from position (fewer when the text ends first); returns this string.
  // Same bounds and error as SubString; on error the string is unchanged.
  ORVUnicodeString& Remove(int position, int count);

  // Replaces every occurrence of oldText by newText, left to right, occurrences not
  // overlapping; a replacement is never searched again. Returns how many were replaced. An
  // empty oldText replaces nothing.
  int ReplaceSubString(const ORVUnicodeString& oldText, const ORVUnicodeString& newText);

  // The text, NUL-terminated; valid until this string changes or goes away.
  const char* ConvertToChar() const;

  // Sets the text to the decimal writing of value ("42", "-7"). Only format "%d" is known:
  // returns non-zero on success; 0 for any other format (or null), the string left unchanged.
  int BuildFromNum(int value, const char* format = "%d");
  // Reads the whole text as an optional sign and decimal digits that fit an int, and writes the
  // number into *value. Returns non-zero on success; 0, and *value untouched, for anything
  // else: an empty text, a space anywhere (leading ones included), other characters, a number
  // outside the int range, a null value or a format other than "%d".
  int ConvertToNum(int* value, const char* format = "%d") const;

 private:
  std::string text_;
};

#endif  // VELMORA_PLATFORM_SYSTEM_UNICODE_STRING_H_
