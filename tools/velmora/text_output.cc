// SPDX-License-Identifier: Apache-2.0
// Escaping and padding of the texts the tool prints.
#include "tools/velmora/text_output.h"

#include <cstdio>

namespace velmora_tool {

namespace {

// The escape of byte c, or "" when c stands for itself.
std::string EscapeOf(unsigned char c) {
  switch (c) {
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  if (c >= 0x20 && c != 0x7F) return "";
  char escape[5];
  std::snprintf(escape, sizeof(escape), "\\x%02X", c);
  return escape;
}

// The length of the valid UTF-8 sequence at text[at], 0 when none starts there.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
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
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byteAt(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

void AppendByteEscape(std::string& out, unsigned char c) {
  char escape[5];
  std::snprintf(escape, sizeof(escape), "\\x%02X", c);
  out += escape;
}

// Control characters are C0 (0x00-0x1F), DEL and C1 (U+0080-U+009F), which terminals act on;
// C1 arrives as its UTF-8 pair or, outside UTF-8, as a lone byte 0x80-0x9F. Each is escaped, and
// with escapeNotUtf8 every other byte that is not UTF-8 as well.
std::string Escaped(const std::string& text, bool escapeNotUtf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(text[at++]);
      continue;
    }
    if (c < 0x80) {
      const std::string escape = EscapeOf(c);
      if (escape.empty()) {
        out.push_back(text[at]);
      } else {
        out += escape;
      }
      ++at;
      continue;
    }
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
      AppendByteEscape(out, c);
      AppendByteEscape(out, static_cast<unsigned char>(text[at + 1]));
    } else if (length > 0) {
      out.append(text, at, length);
    } else if (c <= 0x9F || escapeNotUtf8) {
      AppendByteEscape(out, c);
    } else {
      // Another byte that is not UTF-8: kept, as a terminal of another encoding shows it.
      out.push_back(text[at]);
    }
    at += length > 0 ? length : 1;
  }
  return out;
}

// text in double quotes, a double quote inside written \".
std::string InQuotes(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string Printable(const std::string& text) { return Escaped(text, false); }

std::string Quoted(const std::string& text) { return InQuotes(Printable(text)); }

std::size_t FirstByteNotUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string::npos;
}

std::string QuotedBytes(const std::string& text) { return InQuotes(Escaped(text, true)); }

std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

std::string PadRight(const std::string& text, std::size_t width) {
  const std::size_t shown = DisplayWidth(text);
  return shown >= width ? text : text + std::string(width - shown, ' ');
}

std::string TsvField(const std::string& text) { return Printable(text); }

std::string CountOf(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace velmora_tool
