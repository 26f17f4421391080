// SPDX-License-Identifier: Apache-2.0
// The tool keeps every text as UTF-8; Windows takes names and arguments as UTF-16. These turn
// one into the other at the calls into the system.
#ifndef TOOLS_VELMORA_WIDE_TEXT_H_
#define TOOLS_VELMORA_WIDE_TEXT_H_

#if defined(_WIN32)
#include <string>

namespace velmora_tool {

// text (UTF-8) as UTF-16; an invalid byte becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
// text (UTF-16) as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& text);

}  // namespace velmora_tool
#endif  // _WIN32

#endif  // TOOLS_VELMORA_WIDE_TEXT_H_
