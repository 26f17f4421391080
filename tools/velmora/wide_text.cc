// SPDX-License-Identifier: Apache-2.0
// UTF-8 and UTF-16 through the system's own conversions.
#include "tools/velmora/wide_text.h"

#if defined(_WIN32)
#include <windows.h>

namespace velmora_tool {

std::wstring WideFromUtf8(const std::string& text) {
  // A size of zero makes MultiByteToWideChar fail, so empty text is answered before the call.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The null buffer makes this call only measure. The explicit size leaves out a terminator and
  // keeps embedded nulls: the two bytes C3 A9 give length 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // CP_UTF8 requires both last arguments to be null, or the conversion fails.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  if (length > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &narrow[0], length, nullptr, nullptr);
  return narrow;
}

}  // namespace velmora_tool
#endif  // _WIN32
