// SPDX-License-Identifier: Apache-2.0
// Fuzzes the versioning table reader with arbitrary file contents: reading must never crash or
// leak, and a table read and written back must read back to the same records and the same bytes
// (unless a target id ends with a carriage return, which the line format cannot carry: a reader
// takes "\r\n" as a line end); and every element record read is found by its source id, whose
// target finds that source id again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "velmora/platform/runtime/list_values.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

const std::string& Directory() {
  static const std::string directory = [] {
    std::string made = scratch_testing::MakeTemporaryDirectory("velmora-fuzz");
    if (made.empty()) std::abort();
    scratch_testing::SetEnvironment("ORVTemp", made.c_str());
    std::freopen("/dev/null", "w", stdout);  // the writer's count message
    return made;
  }();
  return directory;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every element record's source id locates a target, and that target locates the same source
// id: the lookups by either key answer the records the table holds.
void CheckLookups(ORVMOVRVersioningMapping& mapping) {
  ORVListValORVUnicodeString sources;
  if (mapping.GetListOFSourceUIDs(sources) != S_OK) return;
  const ORVUnicodeString anyDate("");
  for (int i = 1; i <= sources.Size(); ++i) {
    ORVUnicodeString target;
    ORVUnicodeString source;
    if (FAILED(mapping.LocateInputElementInVersioningTable(sources[i], anyDate, target))) std::abort();
    if (mapping.LocateOutputElementInVersioningTable(target, source) != S_OK || source != sources[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Directory() + "/t.txt";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ORVUnicodeString exchangeType("MOVR_DSP_IFC");
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  mapping->CreateVersioningTable("t", exchangeType);
  CheckLookups(*mapping);
  mapping->CloseVersioningTable("t", 0);
  const std::string written = ReadAll(path);

  // What was written reads back to a table that writes the same bytes again.
  mapping = ORVMOVRVersioningMapping::CreateInstance();
  mapping->CreateVersioningTable("t", exchangeType);
  mapping->CloseVersioningTable("t", 0);
  if (written.find("\r\n") == std::string::npos && ReadAll(path) != written) std::abort();
  ORVMOVRVersioningMapping::DeleteInstance();
  std::filesystem::remove(path);
  return 0;
}
