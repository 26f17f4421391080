// SPDX-License-Identifier: Apache-2.0
// The file names that Windows does not take as names of files, and the case it folds.
#include "velmora/versioning/records/windows_names.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace velmora {
namespace versioning {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

// The reserved device names, one a line.
constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

// Characters no file name holds: ':' opens a stream, the others are wildcards or refused.
constexpr std::string_view kRefusedCharacters = ":<>\"|?*";

bool HoldsControlCharacter(std::string_view text) {
  for (const char c : text) {
    if (c > 0 && c < 0x20) return true;
  }
  return false;
}

// A serial or parallel port: COM or LPT and one digit 1 to 9, or a superscript 1, 2 or 3 (two
// bytes in UTF-8).
bool IsPortName(std::string_view base) {
  if (base.size() < 4 ||
      !(EqualsIgnoringCase(base.substr(0, 3), "COM") || EqualsIgnoringCase(base.substr(0, 3), "LPT"))) {
    return false;
  }
  const std::string_view number = base.substr(3);
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace

bool IsWindowsReservedName(std::string_view fileName) {
  if (fileName.empty()) return false;
  if (fileName.find_first_of(kRefusedCharacters) != std::string_view::npos || HoldsControlCharacter(fileName)) {
    return true;
  }
  if (fileName.back() == '.' || fileName.back() == ' ') return true;
  // A device name counts without its extension and the spaces before it.
  std::string_view base = fileName.substr(0, fileName.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const std::string_view device : kDevices) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  return IsPortName(base);
}

bool IsWindowsTableName(std::string_view name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) return !IsWindowsReservedName(std::string(name.substr(start)) + ".txt");
    const std::string_view part = name.substr(start, end - start);
    if (part != "." && part != ".." && IsWindowsReservedName(part)) return false;
    start = end + 1;
  }
}

bool NamesATableFileHere(std::string_view name) {
#if defined(_WIN32)
  return IsWindowsTableName(name);
#else
  (void)name;
  return true;
#endif
}

std::string CaseFoldedHere(const std::string& name) {
#if defined(_WIN32)
  if (name.empty()) return name;
  const int size = static_cast<int>(name.size());
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (units <= 0) return name;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, &wide[0], units);
  // One unit for one: LCMAP_UPPERCASE without LCMAP_LINGUISTIC_CASING maps each unit alone.
  std::wstring upper(wide.size(), L'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), units, &upper[0], units, nullptr, nullptr,
                    0) != units) {
    return name;
  }
  wide.swap(upper);
  for (wchar_t& c : wide) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return name;
  std::string folded(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &folded[0], bytes, nullptr, nullptr);
  return folded;
#else
  return name;
#endif
}

}  // namespace versioning
}  // namespace velmora
