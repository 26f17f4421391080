// SPDX-License-Identifier: Apache-2.0
// Reading one whole line of a text file opened with ORVFOpen, up to a length limit.
#ifndef VELMORA_VERSIONING_RECORDS_LINE_READER_H_
#define VELMORA_VERSIONING_RECORDS_LINE_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {
namespace versioning {

// The longest line that is read, its line end not counted: 1 MiB. A longer line is passed over
// in bounded memory and reading goes on after it.
constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// What ReadWholeLine found.
enum class LineRead { kLine, kTooLong, kEnd };

// Sets line to the next line of the file under handle, its "\n" included when it has one (the
// last line may not), every byte kept: kLine. The line is read straight into buffer, which
// line then views and which is reused from line to line. ORVFGets gives a long line in pieces;
// they are read until the line end or the end of the file. A line longer than kMaxLineLength is
// read to its end without being kept: kTooLong, line then empty and the buffer's memory given
// back. kEnd when nothing was left to read, or a read failed (which ORVFError then tells).
LineRead ReadWholeLine(unsigned int handle, std::string& buffer, std::string_view& line);

// The same, the line left in line itself (empty unless kLine), for a caller that keeps it.
LineRead ReadWholeLine(unsigned int handle, std::string& line);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_LINE_READER_H_
