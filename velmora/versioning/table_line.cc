// Splitting and writing the lines of the versioning table file.
#include "velmora/versioning/internal/table_line.h"

namespace velmora {
namespace versioning {

namespace {

constexpr char kSeparator[] = "    ";
constexpr std::string::size_type kSeparatorLength = sizeof(kSeparator) - 1;

}  // namespace

IFCMappingData* RecordFromLine(std::string& line) {
  if (line.find('\0') != std::string::npos) return nullptr;
  // Only an actual line end goes, then the carriage return of a "\r\n" one.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string::size_type first = line.find(kSeparator);
  if (first == std::string::npos) return nullptr;
  const std::string::size_type second = line.find(kSeparator, first + kSeparatorLength);
  if (second == std::string::npos) return nullptr;
  // End the first two fields in place, so each field is read straight from the line.
  line[first] = '\0';
  line[second] = '\0';
  const char* text = line.c_str();
  return new IFCMappingData(text, text + first + kSeparatorLength, text + second + kSeparatorLength);
}

void AppendTableLine(std::string& out, const ORVUnicodeString& sourceId, const char* date,
                     const ORVUnicodeString& targetId) {
  out.append(sourceId.ConvertToChar(), static_cast<std::string::size_type>(sourceId.GetLengthInChar()));
  out.append(kSeparator);
  out.append(date);
  out.append(kSeparator);
  out.append(targetId.ConvertToChar(), static_cast<std::string::size_type>(targetId.GetLengthInChar()));
  out.push_back('\n');
}

}  // namespace versioning
}  // namespace velmora
