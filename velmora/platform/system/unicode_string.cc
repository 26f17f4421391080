// SPDX-License-Identifier: Apache-2.0
// ORVUnicodeString: the platform's text value, held as the bytes it was given.
#include "velmora/platform/system/unicode_string.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// Positions and lengths travel as int; a text never grows past what int can count.
int ToInt(std::string::size_type size) { return static_cast<int>(size); }

// Throws the range error for an operation given a position and a length outside the text.
[[noreturn]] void ThrowRange(const char* operation, int position, int length, int size) {
  throw ORVStringRangeError(std::string("ORVUnicodeString::") + operation + ": position " + std::to_string(position) +
                            " and length " + std::to_string(length) + " do not fit a text of " + std::to_string(size) +
                            " bytes");
}

// The same bounds for every operation that takes a span: a position in [0, size] and a length
// that is not negative; a length past the end is cut later by the caller.
void CheckSpan(const char* operation, int position, int length, int size) {
  if (position < 0 || position > size || length < 0) ThrowRange(operation, position, length, size);
}

bool IsDefaultFormat(const char* format) { return format != nullptr && std::strcmp(format, "%d") == 0; }

}  // namespace

ORVStringRangeError::ORVStringRangeError(const std::string& message) : std::out_of_range(message) {}
ORVStringRangeError::~ORVStringRangeError() = default;

ORVUnicodeString::ORVUnicodeString() = default;
ORVUnicodeString::ORVUnicodeString(const char* text) : text_(text != nullptr ? text : "") {}
ORVUnicodeString::ORVUnicodeString(const ORVUnicodeString& other) = default;
ORVUnicodeString::ORVUnicodeString(ORVUnicodeString&& other) noexcept : text_(std::move(other.text_)) {
  other.text_.clear();
}
ORVUnicodeString::~ORVUnicodeString() = default;

ORVUnicodeString& ORVUnicodeString::operator=(const ORVUnicodeString& other) = default;

ORVUnicodeString& ORVUnicodeString::operator=(ORVUnicodeString&& other) noexcept {
  if (this != &other) {
    text_ = std::move(other.text_);
    other.text_.clear();
  }
  return *this;
}

ORVUnicodeString& ORVUnicodeString::operator=(const char* text) {
  // assign copes with text pointing into this very string.
  if (text == nullptr) {
    text_.clear();
  } else {
    text_.assign(text);
  }
  return *this;
}

ORVUnicodeString ORVUnicodeString::operator+(const ORVUnicodeString& other) const {
  ORVUnicodeString result(*this);
  result.text_ += other.text_;
  return result;
}

ORVUnicodeString ORVUnicodeString::operator+(const char* text) const {
  ORVUnicodeString result(*this);
  return result.Append(text);
}

ORVUnicodeString& ORVUnicodeString::Append(const ORVUnicodeString& other) {
  text_.append(other.text_);
  return *this;
}

ORVUnicodeString& ORVUnicodeString::Append(const char* text) {
  if (text != nullptr) text_.append(text);
  return *this;
}

bool ORVUnicodeString::operator==(const ORVUnicodeString& other) const { return text_ == other.text_; }

bool ORVUnicodeString::operator==(const char* text) const {
  // Compare the lengths too, so an embedded NUL in this text never makes it equal to its prefix.
  if (text == nullptr) return text_.empty();
  return std::strlen(text) == text_.size() && text_.compare(text) == 0;
}

bool ORVUnicodeString::operator!=(const ORVUnicodeString& other) const { return !(*this == other); }
bool ORVUnicodeString::operator!=(const char* text) const { return !(*this == text); }

// std::char_traits<char> compares like memcmp, that is as unsigned bytes.
bool ORVUnicodeString::operator<(const ORVUnicodeString& other) const { return text_.compare(other.text_) < 0; }

int ORVUnicodeString::Compare(const ORVUnicodeString& other) const { return text_ == other.text_ ? 2 : 0; }

unsigned int ORVUnicodeString::ComputeHashKey() const { return orv_internal::HashKey(text_.data(), text_.size()); }

int ORVUnicodeString::GetLengthInChar() const { return ToInt(text_.size()); }

bool ORVUnicodeString::IsEmpty() const { return text_.empty(); }

int ORVUnicodeString::SearchSubString(const ORVUnicodeString& text, int start, int mode) const {
  if (start < 0 || start > GetLengthInChar()) return -1;
  std::string::size_type found = std::string::npos;
  if (mode == 1) {
    found = text_.find(text.text_, static_cast<std::string::size_type>(start));
  } else if (mode == 2) {
    found = text_.rfind(text.text_);
    if (found != std::string::npos && ToInt(found) < start) found = std::string::npos;
  }
  return found == std::string::npos ? -1 : ToInt(found);
}

ORVUnicodeString ORVUnicodeString::SubString(int position, int length) const {
  CheckSpan("SubString", position, length, GetLengthInChar());
  ORVUnicodeString result;
  result.text_ =
      text_.substr(static_cast<std::string::size_type>(position), static_cast<std::string::size_type>(length));
  return result;
}

ORVUnicodeString& ORVUnicodeString::Remove(int position, int count) {
  CheckSpan("Remove", position, count, GetLengthInChar());
  text_.erase(static_cast<std::string::size_type>(position), static_cast<std::string::size_type>(count));
  return *this;
}

int ORVUnicodeString::ReplaceSubString(const ORVUnicodeString& oldText, const ORVUnicodeString& newText) {
  if (oldText.text_.empty()) return 0;
  // Build the result aside: one pass, and oldText or newText may be this very string.
  std::string result;
  int replaced = 0;
  std::string::size_type from = 0;
  for (;;) {
    const std::string::size_type found = text_.find(oldText.text_, from);
    if (found == std::string::npos) break;
    result.append(text_, from, found - from);
    result.append(newText.text_);
    from = found + oldText.text_.size();
    ++replaced;
  }
  if (replaced == 0) return 0;
  result.append(text_, from, std::string::npos);
  text_.swap(result);
  return replaced;
}

const char* ORVUnicodeString::ConvertToChar() const { return text_.c_str(); }

int ORVUnicodeString::BuildFromNum(int value, const char* format) {
  if (!IsDefaultFormat(format)) return 0;
  // Written in place: the text of an int fits the string's own buffer, so nothing is allocated.
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  text_.assign(digits, end.ptr);
  return 1;
}

int ORVUnicodeString::ConvertToNum(int* value, const char* format) const {
  if (value == nullptr || !IsDefaultFormat(format)) return 0;
  std::string::size_type i = 0;
  bool negative = false;
  if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) {
    negative = text_[i] == '-';
    ++i;
  }
  if (i == text_.size()) return 0;
  // Accumulate as a negative number: its range reaches INT_MIN, which a positive one cannot.
  int result = 0;
  for (; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c < '0' || c > '9') return 0;
    const int digit = c - '0';
    if (result < (INT_MIN + digit) / 10) return 0;
    result = result * 10 - digit;
  }
  if (!negative) {
    if (result == INT_MIN) return 0;
    result = -result;
  }
  *value = result;
  return 1;
}
