// SPDX-License-Identifier: Apache-2.0
// JSON output of the tool's commands, one document or one object a line (JSON Lines). Key order
// is kept as built, so output reads in the same order as the text form. A JSON string carries
// only UTF-8: in a field's string each byte that is not part of valid UTF-8 is shown as U+FFFD,
// and such a field gets a second member, its name with "_hex", holding its bytes in hex, so that
// no two fields that differ read the same.
#ifndef TOOLS_VELMORA_JSON_OUTPUT_H_
#define TOOLS_VELMORA_JSON_OUTPUT_H_

#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora_tool {

using Json = nlohmann::ordered_json;

// Writes value indented by two spaces, then a line end. False when out cannot be written.
bool PrintJson(const Json& value, std::FILE* out);

// Writes value on one line (JSON Lines). False when out cannot be written.
bool PrintJsonLine(const Json& value, std::FILE* out);

// text as a JSON string, quotes included, as PrintJson writes it; quick for plain ASCII text.
std::string JsonString(std::string_view text);

// text's bytes in lowercase hex, two digits each.
std::string HexOf(std::string_view text);

// Sets the member key of object to the field text and, when text is not UTF-8, key + "_hex" to
// HexOf(text).
void SetField(Json& object, const std::string& key, std::string_view text);

// One object built member by member as text, for many objects of few members: compact (JSON
// Lines), or as PrintJson writes it (at the top level).
class JsonMembers {
 public:
  explicit JsonMembers(bool compact) : compact_(compact) {}
  void Number(const char* key, long long value);
  // A text member, known to be UTF-8 (a name of the tool's own).
  void Name(const char* key, const char* value);
  // A field, as SetField sets it.
  void Field(const char* key, std::string_view text);
  // The object's text, without a line end.
  std::string Finish();

 private:
  void Key(std::string_view key);

  bool compact_;
  std::string text_;
};

// An object written member by member, and an array member element by element, so that output
// of any length streams without being held: the text is the same as PrintJson's of the whole.
class JsonObjectStream {
 public:
  explicit JsonObjectStream(std::FILE* out) : out_(out) {}
  JsonObjectStream(const JsonObjectStream&) = delete;
  JsonObjectStream& operator=(const JsonObjectStream&) = delete;

  void Member(const std::string& key, const Json& value);
  // Starts the member key, an array that the next Element calls fill.
  void BeginArray(const std::string& key);
  void Element(const Json& value);
  // An element given as PrintJson's text of it (without the line end).
  void ElementText(const std::string& dumped);
  void EndArray();
  // Closes the object and ends the line; false when out could not be written.
  bool End();

 private:
  void Key(const std::string& key);
  void Write(const std::string& text);

  std::FILE* out_;
  bool anyMember_ = false;
  bool anyElement_ = false;
  bool failed_ = false;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_JSON_OUTPUT_H_
