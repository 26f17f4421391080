// SPDX-License-Identifier: Apache-2.0
// How the tool prints the texts of table files: fields come from exchanged data and may hold
// any byte, so what reaches a terminal, a tab-separated file or JSON is escaped for it.
#ifndef TOOLS_VELMORA_TEXT_OUTPUT_H_
#define TOOLS_VELMORA_TEXT_OUTPUT_H_

#include <cstddef>
#include <string>

namespace velmora_tool {

// text with each control byte and backslash written as an escape (\r, \n, \t, \\, \xNN);
// every other byte, UTF-8 included, is kept.
std::string Printable(const std::string& text);

// Printable(text) in double quotes, a double quote inside written \".
std::string Quoted(const std::string& text);

// The number of characters a terminal shows for text: its bytes that do not continue a UTF-8
// sequence.
std::size_t DisplayWidth(const std::string& text);

// text followed by spaces up to width characters (never cut).
std::string PadRight(const std::string& text, std::size_t width);

// A field of a tab-separated line: tab, line feed, carriage return and backslash escaped as
// \t, \n, \r and \\, so that each record stays one line of exactly its columns.
std::string TsvField(const std::string& text);

// "1 record", "2 records": the count and the noun, given in both forms.
std::string CountOf(std::size_t count, const char* one, const char* many);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TEXT_OUTPUT_H_
