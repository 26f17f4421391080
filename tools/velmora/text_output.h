// SPDX-License-Identifier: Apache-2.0
// How the tool prints the texts of table files: fields come from exchanged data and may hold
// any byte, so what reaches a terminal, a tab-separated file or JSON is escaped for it.
#ifndef TOOLS_VELMORA_TEXT_OUTPUT_H_
#define TOOLS_VELMORA_TEXT_OUTPUT_H_

#include <cstddef>
#include <string>

namespace velmora_tool {

// text with each control character and backslash written as an escape (\r, \n, \t, \\, \xNN
// for each byte of another one): C0 bytes, DEL, and C1 (U+0080 to U+009F, shown as its two
// UTF-8 bytes, or a lone byte 0x80 to 0x9F). Every other byte, UTF-8 included, is kept.
std::string Printable(const std::string& text);

// Printable(text) in double quotes, a double quote inside written \".
std::string Quoted(const std::string& text);

// Where the first byte of text that is not part of valid UTF-8 is; npos when text is UTF-8.
std::size_t FirstByteNotUtf8(const std::string& text);

// Quoted(text), each byte that is not part of valid UTF-8 written \xNN too, so that two texts
// that differ only in such bytes are shown apart.
std::string QuotedBytes(const std::string& text);

// The number of characters a terminal shows for text: its bytes that do not continue a UTF-8
// sequence.
std::size_t DisplayWidth(const std::string& text);

// text followed by spaces up to width characters (never cut).
std::string PadRight(const std::string& text, std::size_t width);

// A field of a tab-separated line, escaped as Printable does: each record stays one line of
// exactly its columns, and no control character reaches the reader's terminal.
std::string TsvField(const std::string& text);

// "1 record", "2 records": the count and the noun, given in both forms.
std::string CountOf(std::size_t count, const char* one, const char* many);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TEXT_OUTPUT_H_
