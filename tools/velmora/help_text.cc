// SPDX-License-Identifier: Apache-2.0
// Wrapping help lines at spaces, with a hanging indent.
#include "tools/velmora/help_text.h"

#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

// Where the text of a continuation of line goes: under the description of a list entry (its
// name, two spaces or more, then the description), else under the line's first character.
std::size_t HangingIndent(const std::string& line, std::size_t width) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  if (first > 0) {
    const std::size_t gap = line.find("  ", first);
    if (gap != std::string::npos) {
      const std::size_t description = line.find_first_not_of(' ', gap);
      if (description != std::string::npos && description < width / 2) return description;
    }
  }
  return first < width / 2 ? first : 0;
}

void WrapLine(const std::string& line, std::size_t width, std::string& out) {
  if (DisplayWidth(line) <= width) {
    out += line;
    return;
  }
  const std::size_t indent = HangingIndent(line, width);
  std::string rest = line;
  bool firstPiece = true;
  while (DisplayWidth(rest) > width) {
    // The last space at or before the width (bytes: help is ASCII), not inside the indent.
    std::size_t cut = rest.rfind(' ', width);
    const std::size_t floor = firstPiece ? indent : indent + 1;
    if (cut == std::string::npos || cut < floor) {
      cut = rest.find(' ', width);
      if (cut == std::string::npos) break;
    }
    std::string piece = rest.substr(0, cut);
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    out += piece + "\n";
    const std::size_t next = rest.find_first_not_of(' ', cut);
    rest = std::string(indent, ' ') + (next == std::string::npos ? std::string() : rest.substr(next));
    firstPiece = false;
  }
  out += rest;
}

}  // namespace

std::string WrapHelp(const std::string& help, std::size_t width) {
  std::string out;
  out.reserve(help.size() + help.size() / 16);
  std::size_t start = 0;
  while (start < help.size()) {
    std::size_t end = help.find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) end = help.size();
    WrapLine(help.substr(start, end - start), width, out);
    if (ended) out += "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace velmora_tool
