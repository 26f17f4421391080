// SPDX-License-Identifier: Apache-2.0
// Test fixture of the versioning table: a fresh temporary directory given as "ORVTemp", a fresh
// singleton, and helpers that read files byte for byte and check records through both indexes.
// Used by the versioning tests only.
#ifndef VELMORA_VERSIONING_VERSIONING_TESTING_H_
#define VELMORA_VERSIONING_VERSIONING_TESTING_H_

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "velmora/platform/runtime/list_values.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"

namespace versioning_testing {

// One record as the tests write it.
struct Record {
  std::string source;
  std::string date;
  std::string target;
};

using scratch_testing::SetEnvironment;

// The lock file that the exchanges of a directory's tables share.
constexpr char kLockFileName[] = "velmora.lock";

class VersioningTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(nullptr, ORVMOVRVersioningMapping::GetInstance());
    ASSERT_TRUE(scratch_.ok());
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    ASSERT_NE(nullptr, mapping_);
  }

  void TearDown() override { ORVMOVRVersioningMapping::DeleteInstance(); }

  std::string PathOf(const std::string& fileName) const { return directory_ + "/" + fileName; }

  // Writes bytes with the standard library, independently of the code under test.
  void WriteFile(const std::string& fileName, const std::string& bytes) const {
    ASSERT_TRUE(scratch_testing::WriteBytes(PathOf(fileName), bytes)) << fileName;
  }

  std::string ReadFile(const std::string& fileName) const { return scratch_testing::ReadBytes(PathOf(fileName)); }

  // Every file and directory below root (the table directory by default), relative to it, sorted;
  // the directories' lock files ("velmora.lock", which stay once made) are left out.
  std::vector<std::string> Tree(const std::string& root = "") const {
    const std::filesystem::path base = root.empty() ? std::filesystem::path(directory_) : std::filesystem::path(root);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
      if (entry.path().filename() == kLockFileName) continue;
      // Lexically: a link is listed by its own name, never by where it leads.
      names.push_back(entry.path().lexically_relative(base).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  void Store(const Record& record) {
    ASSERT_EQ(S_OK, mapping_->StoreElementInVersioningTable(record.source.c_str(), record.date.c_str(),
                                                            record.target.c_str()))
        << record.source;
  }
  void StoreAll(const std::vector<Record>& records) {
    for (const Record& record : records) Store(record);
  }

  HRESULT Read(const std::string& name, const char* exchangeType = "") {
    ORVUnicodeString type(exchangeType);
    return mapping_->CreateVersioningTable(name.c_str(), type);
  }

  // Writes the table and returns what it printed.
  std::string Close(const std::string& name, unsigned char perElementFiles = 0) {
    ::testing::internal::CaptureStdout();
    mapping_->CloseVersioningTable(name.c_str(), perElementFiles);
    return ::testing::internal::GetCapturedStdout();
  }

  // The SourceIDs of the element records, in table order.
  std::vector<std::string> SourceIds() {
    ORVListValORVUnicodeString list;
    mapping_->GetListOFSourceUIDs(list);
    std::vector<std::string> ids;
    for (int i = 1; i <= list.Size(); ++i) ids.push_back(list[i].ConvertToChar());
    return ids;
  }

  // The record is stored exactly: found by its SourceID with its TargetID, by its TargetID with
  // its SourceID, and its date is exactly record.date (not earlier than it, earlier than the
  // next text after it, record.date + "\x01"). The lookups move the store state.
  ::testing::AssertionResult Holds(const Record& record) {
    ORVUnicodeString target("(untouched)");
    if (mapping_->LocateInputElementInVersioningTable(record.source.c_str(), record.date.c_str(), target) != S_OK) {
      return ::testing::AssertionFailure()
             << "source '" << record.source << "' not found with a date >= '" << record.date << "'";
    }
    if (target != record.target.c_str()) {
      return ::testing::AssertionFailure() << "source '" << record.source << "' has target '" << target.ConvertToChar()
                                           << "', not '" << record.target << "'";
    }
    const std::string after = record.date + "\x01";
    if (mapping_->LocateInputElementInVersioningTable(record.source.c_str(), after.c_str(), target) != S_FALSE) {
      return ::testing::AssertionFailure()
             << "source '" << record.source << "' has a date later than '" << record.date << "'";
    }
    ORVUnicodeString source("(untouched)");
    if (mapping_->LocateOutputElementInVersioningTable(record.target.c_str(), source) != S_OK ||
        source != record.source.c_str()) {
      return ::testing::AssertionFailure() << "target '" << record.target << "' does not lead back to '"
                                           << record.source << "' but to '" << source.ConvertToChar() << "'";
    }
    return ::testing::AssertionSuccess();
  }

  bool HasSource(const std::string& sourceId) {
    ORVUnicodeString target;
    return mapping_->LocateInputElementInVersioningTable(sourceId.c_str(), "", target) != E_FAIL;
  }
  bool HasTarget(const std::string& targetId) {
    ORVUnicodeString source;
    return mapping_->LocateOutputElementInVersioningTable(targetId.c_str(), source) == S_OK;
  }

  scratch_testing::ScratchDirectory scratch_{"velmora-versioning", "ORVTemp"};
  std::string directory_ = scratch_.path();
  ORVMOVRVersioningMapping* mapping_ = nullptr;
};

// The exact line of one record in the table file.
inline std::string LineOf(const Record& record) {
  return record.source + "    " + record.date + "    " + record.target + "\n";
}

// The "Nb ELEMS" message for a table of count records.
inline std::string CountMessage(int count) {
  return "\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = " + std::to_string(count) +
         " \n\n";
}

}  // namespace versioning_testing

#endif  // VELMORA_VERSIONING_VERSIONING_TESTING_H_
