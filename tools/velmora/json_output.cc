// SPDX-License-Identifier: Apache-2.0
// Writing JSON values.
#include "tools/velmora/json_output.h"

#include <string>
#include <utility>

#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

// text, every line after the first indented by indent more spaces.
std::string Indented(const std::string& text, std::size_t indent) {
  std::string out;
  out.reserve(text.size());
  // A line end within a dump only ever separates lines: strings hold theirs escaped.
  for (const char c : text) {
    out.push_back(c);
    // The indent follows each line end, so text must come without a final one, or trailing spaces
    // would be left after it.
    if (c == '\n') out.append(indent, ' ');
  }
  return out;
}

// value as PrintJson writes it, every line after the first indented by indent more spaces.
std::string Dumped(const Json& value, std::size_t indent) {
  // The replace handler puts U+FFFD for invalid UTF-8, where the library's default would throw.
  return Indented(value.dump(2, ' ', false, Json::error_handler_t::replace), indent);
}

}  // namespace

std::string JsonString(std::string_view text) {
  bool plain = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Text with none of these bytes can be copied between quotes as it is; one such byte sends the
    // whole text through the library, which escapes a"b as "a\"b".
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (!plain) return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  out.append(text);
  out.push_back('"');
  return out;
}

std::string HexOf(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    // Where char is signed, byte 0xE9 would be negative and index before kDigits; as unsigned it
    // splits into 14 and 9, giving "e9".
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
  }
  return out;
}

namespace {

// True when text is not UTF-8; quick for plain ASCII text.
bool NeedsHex(std::string_view text) {
  for (const char c : text) {
    // The first byte beyond ASCII settles the answer by a check of the whole text, so plain ASCII
    // is never copied into a string.
    if (static_cast<unsigned char>(c) >= 0x80) return FirstByteNotUtf8(std::string(text)) != std::string::npos;
  }
  return false;
}

}  // namespace

void SetField(Json& object, const std::string& key, std::string_view text) {
  object[key] = text;
  if (NeedsHex(text)) object[key + "_hex"] = HexOf(text);
}

void JsonMembers::Key(std::string_view key) {
  // Empty text_ means no member yet, so the first key opens the brace and later ones put a comma
  // first. The key goes in unescaped: it must hold no quote, backslash or control character.
  text_ += text_.empty() ? (compact_ ? "{\"" : "{\n  \"") : (compact_ ? ",\"" : ",\n  \"");
  text_ += key;
  text_ += compact_ ? "\":" : "\": ";
}

void JsonMembers::Number(const char* key, long long value) {
  Key(key);
  text_ += std::to_string(value);
}

void JsonMembers::Name(const char* key, const char* value) {
  Key(key);
  text_ += JsonString(value);
}

void JsonMembers::Field(const char* key, std::string_view text) {
  Key(key);
  text_ += JsonString(text);
  if (!NeedsHex(text)) return;
  Key(std::string(key) + "_hex");
  text_ += '"' + HexOf(text) + '"';
}

std::string JsonMembers::Finish() {
  // No key was written, so no brace is open to close.
  if (text_.empty()) return "{}";
  text_ += compact_ ? "}" : "\n}";
  // The text is moved out, so Finish is the last call on this object.
  return std::move(text_);
}

bool PrintJsonLine(const Json& value, std::FILE* out) {
  const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

bool PrintJson(const Json& value, std::FILE* out) {
  const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

void JsonObjectStream::Write(const std::string& text) {
  // A failure is remembered, not returned: later writes still run, and End reports it.
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) failed_ = true;
}

void JsonObjectStream::Key(const std::string& key) {
  Write(std::string(anyMember_ ? ",\n  " : "{\n  ") + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) +
        ": ");
  anyMember_ = true;
}

void JsonObjectStream::Member(const std::string& key, const Json& value) {
  Key(key);
  Write(Dumped(value, 2));
}

void JsonObjectStream::BeginArray(const std::string& key) {
  Key(key);
  Write("[");
  // Reset for each array, so its first element gets no comma; one flag serves because arrays are
  // not nested here.
  anyElement_ = false;
}

void JsonObjectStream::Element(const Json& value) {
  // Elements sit two levels deep, so their inner lines move by four spaces.
  Write((anyElement_ ? ",\n    " : "\n    ") + Dumped(value, 4));
  anyElement_ = true;
}

void JsonObjectStream::ElementText(const std::string& dumped) {
  Write((anyElement_ ? ",\n    " : "\n    ") + Indented(dumped, 4));
  anyElement_ = true;
}

// An array without elements closes on the same line as "[]", as the library dumps it.
void JsonObjectStream::EndArray() { Write(anyElement_ ? "\n  ]" : "]"); }

bool JsonObjectStream::End() {
  Write(anyMember_ ? "\n}\n" : "{}\n");
  return !failed_;
}

}  // namespace velmora_tool
