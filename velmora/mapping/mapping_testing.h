// SPDX-License-Identifier: Apache-2.0
// Test helpers of the mapping folder: runtime objects whose reference counts the tests watch,
// objects that log their destruction, integer lists built from braces and read back as vectors, and a fixture that runs
// each test on a fresh singleton and checks that every runtime object is gone at the end.
#ifndef VELMORA_MAPPING_MAPPING_TESTING_H_
#define VELMORA_MAPPING_MAPPING_TESTING_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/system/collections.h"
#include "velmora/testing/live_objects.h"

namespace mapping_testing {

// Runtime objects made for one test, each holding only its creator's reference until the end.
class TestObjects {
 public:
  TestObjects() = default;
  TestObjects(const TestObjects&) = delete;
  TestObjects& operator=(const TestObjects&) = delete;
  ~TestObjects() { ReleaseAll(); }

  // A new object with reference count 1, released by ReleaseAll.
  ORVBaseUnknown* Make() {
    objects_.push_back(new ORVBaseUnknown);
    return objects_.back();
  }
  void ReleaseAll() {
    for (ORVBaseUnknown* object : objects_) object->Release();
    objects_.clear();
  }

 private:
  std::vector<ORVBaseUnknown*> objects_;
};

// An object that writes its number to a log when it is destroyed: given as the only handle of a
// record, it shows when the record was destroyed.
class LoggedObject : public ORVBaseUnknown {
 public:
  LoggedObject(int number, std::vector<int>& log) : _number(number), _log(log) {}
  ~LoggedObject() override { _log.push_back(_number); }

 private:
  int _number;
  std::vector<int>& _log;
};

// Gives record the only handle on a logged object numbered number.
inline void AttachLogged(LocateElembyOstraID& record, int number, std::vector<int>& log) {
  auto* object = new LoggedObject(number, log);
  record.Handles.emplace_back(object);
  object->Release();
}

inline ORVRawCollint Ints(std::initializer_list<int> values) {
  ORVRawCollint list;
  for (int value : values) list.Append(value);
  return list;
}

inline std::vector<int> Values(const ORVRawCollint& list) {
  std::vector<int> values;
  for (int position = 1; position <= list.Size(); ++position) values.push_back(list[position]);
  return values;
}

// Each test gets the singleton fresh; at the end it is deleted, the test's objects released,
// and no runtime object may be left alive: a reference taken by the mapping would show here.
class MappingTest : public velmora_testing::LiveObjectsTest {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    mapping = ORVDXApplicativeDataMapping::CreateInstance();
  }
  void TearDown() override {
    ORVDXApplicativeDataMapping::DeleteInstance();
    objects.ReleaseAll();
    LiveObjectsTest::TearDown();
  }

  ORVDXApplicativeDataMapping* mapping = nullptr;
  TestObjects objects;
  // Named null list pointers, as the list overloads take them by reference.
  ORVRawCollint* noList = nullptr;
};

}  // namespace mapping_testing

#endif  // VELMORA_MAPPING_MAPPING_TESTING_H_
