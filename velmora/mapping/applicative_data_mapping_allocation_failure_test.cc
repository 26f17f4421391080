// SPDX-License-Identifier: Apache-2.0
// Tests that the applicative data mapping survives running out of memory: each allocation of a
// store fails in turn, until a store meets no failure. The store then ends in its result or in
// std::bad_alloc, a record it reported stored is found, the mapping takes the next store, and
// nothing is leaked (the fixture checks the runtime objects, the sanitizer build the memory).
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/mapping_testing.h"
#include "velmora/testing/allocation_failure_testing.h"

namespace {

using mapping_testing::Ints;
using mapping_testing::MappingTest;

struct Arguments {
  ORVRawCollint first = Ints({1, 2, 3});
  ORVRawCollint second = Ints({4});
  ORVRawCollint* firstList = &first;
  ORVRawCollint* secondList = &second;
  std::vector<void*> objects;
  void* object = nullptr;
};

struct Operation {
  const char* name;
  HRESULT (*store)(ORVDXApplicativeDataMapping& mapping, Arguments& arguments, int id);
  HRESULT (*locate)(const ORVDXApplicativeDataMapping& mapping, int id);
};

HRESULT LocateInput(const ORVDXApplicativeDataMapping& mapping, int id) { return mapping.LocateInputID(id); }

const Operation kOperations[] = {
    {"lists",
     [](ORVDXApplicativeDataMapping& m, Arguments& a, int id) { return m.StoreInputID(id, a.firstList, a.secondList); },
     LocateInput},
    {"lists and objects",
     [](ORVDXApplicativeDataMapping& m, Arguments& a, int id) {
       return m.StoreInputID(id, a.firstList, a.secondList, a.objects);
     },
     LocateInput},
    {"one object", [](ORVDXApplicativeDataMapping& m, Arguments& a, int id) { return m.StoreInputID(id, a.object); },
     LocateInput},
    {"through an old identifier",
     [](ORVDXApplicativeDataMapping& m, Arguments& a, int id) {
       const HRESULT added = m.AddOldIdOfModifiedEntity(id, id + 1000);
       const HRESULT stored = m.StoreInputID(id, a.firstList, a.secondList, a.objects);
       return FAILED(added) ? added : stored;
     },
     [](const ORVDXApplicativeDataMapping& m, int id) {
       return SUCCEEDED(m.LocateInputID(id)) ? m.LocateInputID(id + 1000) : E_FAIL;
     }},
    {"neutral fibre", [](ORVDXApplicativeDataMapping& m, Arguments&, int id) { return m.StoreNeutralFiberID(id); },
     [](const ORVDXApplicativeDataMapping& m, int id) { return m.LocateNeutralFiberID(id); }},
};

class MappingWhenMemoryRunsOut : public MappingTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(MappingWhenMemoryRunsOut, FailedStoreLeavesTheMappingUsable) {
  if (!allocation_failure::kSeesLibraryAllocations) GTEST_SKIP() << "the library's allocations cannot be failed here";
  const Operation& operation = GetParam();
  Arguments arguments;
  arguments.object = objects.Make();
  arguments.objects = {arguments.object, nullptr, objects.Make()};
  long failures = 0;
  // Into an empty mapping, where the first record makes the tables (and the record memory, when
  // the spare holds no block for it), and
  // into one with records already there, where the store may have to grow them.
  for (const int already : {0, 40}) {
    SCOPED_TRACE(already);
    allocation_failure::EachAllocationFails([&](long failing) {
      ORVDXApplicativeDataMapping::DeleteInstance();
      mapping = ORVDXApplicativeDataMapping::CreateInstance();
      for (int id = 100; id < 100 + already; ++id) operation.store(*mapping, arguments, id);
      HRESULT result = E_FAIL;
      bool threw = false;
      allocation_failure::FailAllocation(failing);
      try {
        result = operation.store(*mapping, arguments, 7);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      const bool came = allocation_failure::StopFailing();
      if (!threw) {
        EXPECT_TRUE(result == S_OK || result == E_FAIL) << result;
        if (result == S_OK) {
          EXPECT_EQ(S_OK, operation.locate(*mapping, 7));
        }
      }
      EXPECT_EQ(S_OK, operation.store(*mapping, arguments, 8));
      EXPECT_EQ(S_OK, operation.locate(*mapping, 8));
      for (int id = 100; id < 100 + already; ++id) EXPECT_EQ(S_OK, operation.locate(*mapping, id)) << id;
      failures += came ? 1 : 0;
      return came;
    });
  }
  EXPECT_GT(failures, 0) << "the store allocates, so some allocation must have failed";
}

INSTANTIATE_TEST_SUITE_P(Stores, MappingWhenMemoryRunsOut, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             if (*c != ' ') name += *c;
                           }
                           return name;
                         });

}  // namespace
