// SPDX-License-Identifier: Apache-2.0
// The file names that Windows does not take as names of files.
#include "velmora/versioning/records/windows_names.h"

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
  if (fileName.find_first_of(":<>\"|?*") != std::string_view::npos) return true;
  if (fileName.back() == '.' || fileName.back() == ' ') return true;
  // A device name counts without its extension and the spaces before it.
  std::string_view base = fileName.substr(0, fileName.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  return IsPortName(base);
}

bool NamesAFileHere(const std::string& path) {
#if defined(_WIN32)
  const std::size_t separator = path.find_last_of("/\\");
  return !IsWindowsReservedName(separator == std::string::npos ? path : path.substr(separator + 1));
#else
  (void)path;
  return true;
#endif
}

}  // namespace versioning
}  // namespace velmora
