// SPDX-License-Identifier: Apache-2.0
// Windows only: the platform's narrow text is UTF-8, the system's wide calls take UTF-16; these
// two conversions are the only way between them.
#ifndef VELMORA_PLATFORM_SYSTEM_INTERNAL_WINDOWS_TEXT_H_
#define VELMORA_PLATFORM_SYSTEM_INTERNAL_WINDOWS_TEXT_H_

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace orv_internal {
namespace windows_text {

// UTF-8 text as UTF-16; false, wide left empty, when text is not valid UTF-8 (a name the
// system could not hold as it was given).
inline bool ToWide(const char* text, std::wstring& wide) {
  wide.clear();
  if (text[0] == '\0') return true;
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &wide[0], size) != size) {
    wide.clear();
    return false;
  }
  wide.resize(static_cast<std::size_t>(size) - 1);  // without the NUL
  return true;
}

// UTF-16 text of length characters as UTF-8; an unpaired surrogate becomes U+FFFD.
inline std::string ToUtf8(const wchar_t* text, std::size_t length) {
  std::string narrow;
  if (length == 0) return narrow;
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return narrow;
  narrow.resize(static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &narrow[0], size, nullptr, nullptr);
  return narrow;
}

}  // namespace windows_text
}  // namespace orv_internal

#endif  // _WIN32
#endif  // VELMORA_PLATFORM_SYSTEM_INTERNAL_WINDOWS_TEXT_H_
