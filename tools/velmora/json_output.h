// SPDX-License-Identifier: Apache-2.0
// JSON output of the tool's commands. Key order is kept as built, so output reads in the same
// order as the text form; a byte that is not part of valid UTF-8 is shown as U+FFFD, JSON
// having no way to carry it.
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

// text as a JSON string, quotes included, as PrintJson writes it; quick for plain ASCII text.
std::string JsonString(std::string_view text);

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
