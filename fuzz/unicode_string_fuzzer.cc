// SPDX-License-Identifier: Apache-2.0
// Fuzzes ORVUnicodeString with random sequences of its operations, each applied both to the
// string and to a std::string that serves as the model of its bytes. Any difference in a text,
// a result or a thrown range error aborts; leaks are reported by the leak checker.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "velmora/platform/system/unicode_string.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The bytes of the string, compared with the model: the text, its length and its C form.
void RequireSame(const ORVUnicodeString& text, const std::string& model) {
  Require(text.GetLengthInChar() == static_cast<int>(model.size()));
  Require(std::memcmp(text.ConvertToChar(), model.data(), model.size()) == 0);
  Require(text.ConvertToChar()[model.size()] == '\0');
  Require(text.IsEmpty() == model.empty());
}

// A short text without NUL, as a const char* would carry it; often cut from the current text so
// that searches and replacements find something.
std::string PickText(FuzzedDataProvider& input, const std::string& current) {
  if (!current.empty() && input.ConsumeBool()) {
    const std::size_t from = input.ConsumeIntegralInRange<std::size_t>(0, current.size() - 1);
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, current.size() - from);
    return current.substr(from, length);
  }
  std::string text = input.ConsumeRandomLengthString(16);
  return text.substr(0, text.find('\0'));
}

// A position around the text: mostly inside, sometimes just outside or far off.
int PickPosition(FuzzedDataProvider& input, const std::string& current) {
  const int size = static_cast<int>(current.size());
  switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return input.ConsumeIntegralInRange<int>(0, size);
    case 1:
      return size + input.ConsumeIntegralInRange<int>(-1, 1);
    case 2:
      return input.ConsumeIntegralInRange<int>(-2, 0);
    default:
      return input.ConsumeIntegral<int>();
  }
}

// The model of SearchSubString: the first occurrence at or after start (mode 1) or the last
// occurrence that starts at or after start (mode 2); -1 for a start outside the text or another
// mode. Written by scanning, independently of std::string's searches.
int ModelSearch(const std::string& text, const std::string& needle, int start, int mode) {
  const int size = static_cast<int>(text.size());
  const int length = static_cast<int>(needle.size());
  if (start < 0 || start > size || (mode != 1 && mode != 2)) return -1;
  int found = -1;
  for (int at = start; at + length <= size; ++at) {
    if (text.compare(static_cast<std::size_t>(at), needle.size(), needle) != 0) continue;
    found = at;
    if (mode == 1) break;
  }
  return found;
}

// The model of ReplaceSubString: left to right, occurrences not overlapping.
int ModelReplace(std::string& text, const std::string& oldText, const std::string& newText) {
  if (oldText.empty()) return 0;
  std::string result;
  int replaced = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, oldText.size(), oldText) == 0) {
      result += newText;
      at += oldText.size();
      ++replaced;
    } else {
      result += text[at++];
    }
  }
  text = result;
  return replaced;
}

// The model of ConvertToNum: a sign and decimal digits whose value fits an int.
bool ModelNumber(const std::string& text, int& value) {
  std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  if (i == text.size()) return false;
  long long number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
    if (number > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (text[0] == '-') number = -number;
  if (number < INT_MIN || number > INT_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

// Runs one operation on a (the string under test, model am) with b / bm as the other operand.
void Step(FuzzedDataProvider& input, ORVUnicodeString& a, std::string& am, ORVUnicodeString& b, std::string& bm) {
  switch (input.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: {
      const std::string text = PickText(input, am);
      a = text.c_str();
      am = text;
      break;
    }
    case 1: {
      a = b;
      am = bm;
      break;
    }
    case 2: {
      const ORVUnicodeString sum = a + b;
      RequireSame(sum, am + bm);
      a = sum;
      am += bm;
      break;
    }
    case 3: {
      const std::string text = PickText(input, bm);
      RequireSame(a + text.c_str(), am + text);
      a.Append(text.c_str());
      am += text;
      break;
    }
    case 4: {
      // Appending a string to itself doubles it.
      if (input.ConsumeBool()) {
        a.Append(a);
        am += am;
      } else {
        a.Append(b);
        am += bm;
      }
      break;
    }
    case 5: {
      Require((a == b) == (am == bm));
      Require((a != b) == (am != bm));
      Require((a == bm.c_str()) == (am == bm));
      Require((a < b) == (am.compare(bm) < 0));
      Require((a.Compare(b) == 2) == (am == bm));
      if (am == bm) Require(a.ComputeHashKey() == b.ComputeHashKey());
      Require(a.ComputeHashKey() != 0xFFFFFFFFu);
      break;
    }
    case 6: {
      const std::string needle = PickText(input, am);
      const int start = PickPosition(input, am);
      const int mode = input.ConsumeIntegralInRange<int>(0, 3);
      Require(a.SearchSubString(needle.c_str(), start, mode) == ModelSearch(am, needle, start, mode));
      break;
    }
    case 7: {
      const int position = PickPosition(input, am);
      const int length = PickPosition(input, am);
      const bool fits = position >= 0 && position <= static_cast<int>(am.size()) && length >= 0;
      try {
        const ORVUnicodeString part = a.SubString(position, length);
        Require(fits);
        RequireSame(part, am.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)));
      } catch (const ORVStringRangeError&) {
        Require(!fits);
      }
      break;
    }
    case 8: {
      const int position = PickPosition(input, am);
      const int count = PickPosition(input, am);
      const bool fits = position >= 0 && position <= static_cast<int>(am.size()) && count >= 0;
      try {
        a.Remove(position, count);
        Require(fits);
        am.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
      } catch (const ORVStringRangeError&) {
        Require(!fits);  // the string is unchanged: checked below
      }
      break;
    }
    case 9: {
      const std::string oldText = PickText(input, am);
      const std::string newText = PickText(input, bm);
      Require(a.ReplaceSubString(oldText.c_str(), newText.c_str()) == ModelReplace(am, oldText, newText));
      break;
    }
    case 10: {
      // Replacing with the string itself as one of the operands.
      const std::string newText = PickText(input, bm);
      const std::string whole = am;
      Require(a.ReplaceSubString(a, newText.c_str()) == ModelReplace(am, whole, newText));
      break;
    }
    case 11: {
      const int value = input.ConsumeIntegral<int>();
      Require(a.BuildFromNum(value) != 0);
      am = std::to_string(value);
      Require(a.BuildFromNum(value, "%x") == 0);
      break;
    }
    case 12: {
      int value = 12345;
      int expected = 0;
      const bool valid = ModelNumber(am, expected);
      Require((a.ConvertToNum(&value) != 0) == valid);
      Require(value == (valid ? expected : 12345));
      Require(a.ConvertToNum(nullptr) == 0);
      break;
    }
    case 13: {
      // A copy and a move carry the text; the source of a move is left empty.
      ORVUnicodeString copy(a);
      RequireSame(copy, am);
      ORVUnicodeString moved(std::move(copy));
      RequireSame(moved, am);
      RequireSame(copy, "");  // NOLINT(bugprone-use-after-move): the moved-from state is documented
      break;
    }
    case 14: {
      // Assigning a tail of the string's own text to it.
      const std::size_t skip = std::min<std::size_t>(am.size(), input.ConsumeIntegral<std::uint8_t>());
      a = a.ConvertToChar() + skip;
      am.erase(0, skip);
      break;
    }
    default: {
      std::swap(a, b);
      std::swap(am, bm);
      break;
    }
  }
  RequireSame(a, am);
  RequireSame(b, bm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ORVUnicodeString a;
  ORVUnicodeString b;
  std::string am;
  std::string bm;
  // Bounded so that doublings by self-append cannot run away.
  for (int steps = 0; steps < 64 && input.remaining_bytes() > 0 && am.size() < 4096 && bm.size() < 4096; ++steps) {
    Step(input, a, am, b, bm);
  }
  return 0;
}
