// SPDX-License-Identifier: Apache-2.0
// Tests of the default element identifier, on an element class derived from it that answers
// ORVIExchangeProperty with a scripted property object, as a deriving module's class would.
//
// The separator depends on ORVDXSTEPPemraGenericNaming as it was when the module was loaded:
// the UniqueIdSeparator tests run in a process started without it (the default) and in
// processes started with it (CMakeLists.txt), and each skips itself in the other kind.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "velmora/adapters/exchange_id_property_adapter.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/testing/scratch_testing.h"

namespace {

constexpr char kGenericNaming[] = "ORVDXSTEPPemraGenericNaming";

// Sampled when the test program is loaded, as the module samples its own flag.
const bool startedWithGenericNaming = getenv(kGenericNaming) != nullptr;

// A property that answers its string query (operation 4) and integer query (operation 7) as
// scripted, and records the order of the two calls ("7" then "4" gives "74"). A null `text`
// leaves the string as it was, and `writesNumber` false the integer: a
// property is free to answer success without writing.
class ScriptedProperty : public ORVIExchangeProperty {
 public:
  ScriptedProperty(const char* text, int number, HRESULT textResult = S_OK, HRESULT numberResult = S_OK,
                   bool writesNumber = true)
      : text_(text),
        number_(number),
        textResult_(textResult),
        numberResult_(numberResult),
        writesNumber_(writesNumber) {}

  HRESULT Operation4(ORVUnicodeString& text) override {
    calls += "4";
    if (text_ != nullptr) text = text_;
    return textResult_;
  }
  HRESULT Operation7(int& number) override {
    calls += "7";
    if (writesNumber_) number = number_;
    return numberResult_;
  }
  HRESULT Operation1(void*) override { return Unexpected(); }
  HRESULT Operation2(void*) override { return Unexpected(); }
  HRESULT Operation3(void*) override { return Unexpected(); }
  HRESULT Operation5(void*) override { return Unexpected(); }
  HRESULT Operation6(void*) override { return Unexpected(); }
  HRESULT Operation8(void*) override { return Unexpected(); }
  HRESULT Operation9(void*) override { return Unexpected(); }
  HRESULT Operation10(void*) override { return Unexpected(); }

  std::string calls;

 private:
  HRESULT Unexpected() {
    calls += "?";
    return E_NOTIMPL;
  }

  const char* text_;
  int number_;
  HRESULT textResult_;
  HRESULT numberResult_;
  bool writesNumber_;
};

// An element of a deriving module: answers ORVIExchangeProperty with the property it owns, or
// not at all when it has none.
class PropertyElement : public ORVExchangeIdPropertyAdapter {
 public:
  explicit PropertyElement(ScriptedProperty* property) : property_(property) {}
  ~PropertyElement() override {
    if (property_ != nullptr) property_->Release();
  }

  using ORVExchangeIdPropertyAdapter::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (property_ != nullptr && out != nullptr && iid == IID_ORVIExchangeProperty) {
      property_->AddRef();
      *out = static_cast<ORVIExchangeProperty*>(property_);
      return S_OK;
    }
    return ORVExchangeIdPropertyAdapter::QueryInterface(iid, out);
  }

 private:
  ScriptedProperty* property_;
};

// Elements live on the test's stack; every reference taken on the way must have been given back.
class IdPropertyAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override { liveBefore_ = ORVLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(ORVLiveObjectCount(), liveBefore_); }

  long liveBefore_ = 0;
};

// The identifier `element` answers, starting from an `id` that holds earlier text.
std::string UniqueIdOf(PropertyElement& element, HRESULT expectedResult) {
  ORVUnicodeString id("earlier text");
  EXPECT_EQ(element.GetElementUniqueId(id), expectedResult);
  return id.ConvertToChar();
}

struct SeparatorCase {
  const char* text;
  int number;
  const char* withHash;  // loaded without the variable
  const char* withDash;  // loaded with it
};

const SeparatorCase kSeparatorCases[] = {
    {"A", 12, "A#12", "A-12"},
    {"A", -5, "A#-5", "A--5"},
    {"", 0, "#0", "-0"},
    {"Pad.1", 3, "Pad.1#3", "Pad.1-3"},
    {"B#2", INT_MIN, "B#2#-2147483648", "B#2--2147483648"},
    {"Sch\xC3\xA9ma", INT_MAX, "Sch\xC3\xA9ma#2147483647", "Sch\xC3\xA9ma-2147483647"},
};

class UniqueIdSeparator : public IdPropertyAdapterTest {
 protected:
  void TearDown() override {
    if (startedWithGenericNaming) {
      scratch_testing::SetEnvironment(kGenericNaming, "1");
    } else {
      scratch_testing::SetEnvironment(kGenericNaming, nullptr);
    }
    IdPropertyAdapterTest::TearDown();
  }

  // Builds each case's identifier with the variable flipped from its value at load: only the
  // value at load counts.
  void CheckCases(bool withDash) {
    if (startedWithGenericNaming) {
      scratch_testing::SetEnvironment(kGenericNaming, nullptr);
    } else {
      scratch_testing::SetEnvironment(kGenericNaming, "1");
    }
    for (const SeparatorCase& c : kSeparatorCases) {
      SCOPED_TRACE(c.withHash);
      auto* property = new ScriptedProperty(c.text, c.number);
      PropertyElement element(property);
      EXPECT_EQ(UniqueIdOf(element, S_OK), withDash ? c.withDash : c.withHash);
      EXPECT_EQ(property->calls, "74");
      EXPECT_EQ(property->ReferenceCount(), 1);
    }
  }
};

TEST_F(UniqueIdSeparator, HashWhenLoadedWithoutGenericNaming) {
  if (startedWithGenericNaming) GTEST_SKIP() << "process started with " << kGenericNaming;
  CheckCases(false);
}

TEST_F(UniqueIdSeparator, DashWhenLoadedWithGenericNaming) {
  if (!startedWithGenericNaming) GTEST_SKIP() << "process started without " << kGenericNaming;
  CheckCases(true);
}

struct FailingQueryCase {
  const char* name;
  HRESULT numberResult;
  HRESULT textResult;
};

// Any negative answer fails the identifier, and the other query is made all the same.
TEST_F(IdPropertyAdapterTest, FailingPropertyQueryGivesFailAndEmptyId) {
  const FailingQueryCase cases[] = {
      {"integer query fails", E_FAIL, S_OK},
      {"string query fails", S_OK, E_FAIL},
      {"both fail", E_NOTIMPL, static_cast<HRESULT>(0x80070057)},
  };
  for (const FailingQueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* property = new ScriptedProperty("A", 12, c.textResult, c.numberResult);
    PropertyElement element(property);
    EXPECT_EQ(UniqueIdOf(element, E_FAIL), "");
    EXPECT_EQ(property->calls, "74");
    EXPECT_EQ(property->ReferenceCount(), 1);
  }
}

// Non-negative answers other than S_OK are successes.
TEST_F(IdPropertyAdapterTest, NonNegativeAnswersStillBuildTheId) {
  auto* property = new ScriptedProperty("A", 12, S_FALSE, static_cast<HRESULT>(2));
  PropertyElement element(property);
  EXPECT_EQ(UniqueIdOf(element, S_OK), startedWithGenericNaming ? "A-12" : "A#12");
  EXPECT_EQ(property->calls, "74");
}

// Successes that write nothing leave the adapter's own starting values: no text and 0.
TEST_F(IdPropertyAdapterTest, QueriesThatWriteNothingGiveAnEmptyTextAndZero) {
  auto* property = new ScriptedProperty(nullptr, 12, S_OK, S_OK, false);
  PropertyElement element(property);
  EXPECT_EQ(UniqueIdOf(element, S_OK), startedWithGenericNaming ? "-0" : "#0");
}

TEST_F(IdPropertyAdapterTest, ElementWithoutPropertyGivesNotImplementedAndEmptyId) {
  PropertyElement element(nullptr);
  EXPECT_EQ(UniqueIdOf(element, E_NOTIMPL), "");
}

TEST_F(IdPropertyAdapterTest, VersionNumberIsZeroAndNotImplemented) {
  auto* property = new ScriptedProperty("A", 12);
  PropertyElement element(property);
  int version = 7;
  EXPECT_EQ(element.GetElementVersionNumber(version), static_cast<HRESULT>(0x80004001));
  EXPECT_EQ(version, 0);
  // The default asks nothing of the property.
  EXPECT_EQ(property->calls, "");
}

}  // namespace
