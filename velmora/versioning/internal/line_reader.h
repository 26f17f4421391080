// Reading one whole line of a text file opened with ORVFOpen, however long it is.
#ifndef VELMORA_VERSIONING_INTERNAL_LINE_READER_H_
#define VELMORA_VERSIONING_INTERNAL_LINE_READER_H_

#include <string>

namespace velmora {
namespace versioning {

// Replaces line by the next line of the file under handle, its "\n" included when it has one
// (the last line may not), every byte kept. ORVFGets gives a long line in pieces; they are read
// until the line end or the end of the file. False when nothing was left to read.
bool ReadWholeLine(unsigned int handle, std::string& line);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_LINE_READER_H_
