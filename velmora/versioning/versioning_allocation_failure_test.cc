// SPDX-License-Identifier: Apache-2.0
// Tests that no operation of the versioning table lets an exception escape when memory runs
// out: each operation is run again and again, the first, second, third... allocation of the run
// failing with std::bad_alloc, until a run meets no failure. Every run must end in a result,
// leave the table usable and the directory with the old file or the new one whole, and leak
// nothing (the leak checker of the sanitizer build sees to that).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "velmora/platform/runtime/list_values.h"
#include "velmora/testing/allocation_failure_testing.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

// Identifiers long enough that copying them allocates.
std::string Id(const char* prefix, int i) {
  return std::string(prefix) + "-identifier-long-enough-" + std::to_string(i);
}

std::vector<Record> TableRecords() {
  std::vector<Record> records;
  for (int i = 0; i < 5; ++i) records.push_back({Id("source", i), Id("date", i), Id("target", i)});
  return records;
}

std::string TableBytes() {
  std::string bytes;
  for (const Record& record : TableRecords()) bytes += LineOf(record);
  return bytes;
}

// The operations' arguments, made before any allocation is set to fail: the caller's own
// strings are no part of what is tried.
struct Arguments {
  ORVUnicodeString newSource{Id("new", 1).c_str()};
  ORVUnicodeString newDate{Id("date", 1).c_str()};
  ORVUnicodeString newTarget{Id("new-target", 1).c_str()};
  ORVUnicodeString source3{Id("source", 3).c_str()};
  ORVUnicodeString target3{Id("target", 3).c_str()};
  ORVUnicodeString otherTarget3{Id("other-target", 3).c_str()};
  ORVUnicodeString source4{Id("source", 4).c_str()};
  ORVUnicodeString target4{Id("target", 4).c_str()};
  ORVUnicodeString empty;
  ORVUnicodeString out;
  ORVUnicodeString name{"table"};
  ORVUnicodeString type{"MOVR_DSP_IFC"};
  ORVListValORVUnicodeString list;
};

struct Operation {
  const char* name;
  // Runs the operation on a table that holds TableRecords() (and a file "table.txt" holding
  // the same records when withFile); returns its result (S_OK for those without one), which
  // may be any: what counts is that there is one.
  std::function<HRESULT(ORVMOVRVersioningMapping*, Arguments&)> run;
  bool withFile;
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

class AllocationFailureTest : public VersioningTableTest, public ::testing::WithParamInterface<Operation> {
 protected:
  void TearDown() override {
    allocation_failure::StopFailing();
    VersioningTableTest::TearDown();
  }

  // The files of the directory are the old table or the new one, whole, and nothing else is
  // left: no temporary file.
  void ExpectWholeFiles() {
    for (const std::string& name : Tree()) {
      EXPECT_EQ(std::string::npos, name.find(".tmp")) << name;
      if (name == "table.txt" || name == "table.txt.recovery") {
        EXPECT_EQ(TableBytes(), ReadFile(name)) << name;
      }
    }
  }

  // The table can still be written and read back, and every record it holds is found again.
  void ExpectUsableTable() {
    const std::vector<std::string> ids = SourceIds();
    Close("after");
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    ASSERT_NE(nullptr, mapping_);
    if (!ids.empty()) {
      EXPECT_EQ(0, Read("after"));
    }
    EXPECT_EQ(ids, SourceIds());
  }
};

TEST_P(AllocationFailureTest, EveryFailedAllocationEndsInAResult) {
  const Operation& operation = GetParam();
  for (long failing = 0;; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    ASSERT_NE(nullptr, mapping_);
    StoreAll(TableRecords());
    if (operation.withFile) WriteFile("table.txt", TableBytes());
    Arguments arguments;
    arguments.list.Append("kept");  // room made for the list before the failures start
    arguments.list.RemoveAll(ORVCollec::KeepAllocatedMemory);
    ::testing::internal::CaptureStdout();
    allocation_failure::FailAllocation(failing);
    bool escaped = false;
    try {
      operation.run(mapping_, arguments);
    } catch (...) {
      escaped = true;
    }
    const bool came = allocation_failure::StopFailing();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(escaped) << "an exception escaped the operation";
    ExpectWholeFiles();
    if (ORVMOVRVersioningMapping::GetInstance() == nullptr) mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    mapping_ = ORVMOVRVersioningMapping::GetInstance();
    ExpectUsableTable();
    for (const std::string& name : Tree()) std::filesystem::remove(PathOf(name));
    if (!came) break;  // every allocation of the operation has failed once
    ASSERT_LT(failing, 100000) << "the operation never ends without a failure";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, AllocationFailureTest,
    ::testing::Values(
        Operation{"Store",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) {
                    return m->StoreElementInVersioningTable(a.newSource, a.newDate, a.newTarget);
                  },
                  false},
        Operation{"Replace",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) {
                    return m->ReplaceElementFromTable(a.target3, a.source3, a.otherTarget3);
                  },
                  false},
        Operation{"LocateInput",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) {
                    return m->LocateInputElementInVersioningTable(a.source4, a.empty, a.out);
                  },
                  false},
        Operation{"LocateOutput",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) {
                    return m->LocateOutputElementInVersioningTable(a.target4, a.out);
                  },
                  false},
        Operation{"ListSourceIds",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) { return m->GetListOFSourceUIDs(a.list); }, false},
        Operation{"Read",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) { return m->CreateVersioningTable(a.name, a.type); },
                  true},
        Operation{"Close",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) {
                    m->CloseVersioningTable(a.name, 0);
                    return S_OK;
                  },
                  true},
        Operation{"ClosePerElement",
                  [](ORVMOVRVersioningMapping* m, Arguments& a) {
                    m->CloseVersioningTable(a.name, 1);
                    return S_OK;
                  },
                  false},
        Operation{"CreateInstance",
                  [](ORVMOVRVersioningMapping*, Arguments&) {
                    ORVMOVRVersioningMapping::DeleteInstance();
                    ORVMOVRVersioningMapping::CreateInstance();
                    return S_OK;
                  },
                  false}),
    [](const ::testing::TestParamInfo<Operation>& info) { return info.param.name; });

}  // namespace
