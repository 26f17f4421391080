// SPDX-License-Identifier: Apache-2.0
// Tests of the interface catalogue: every interface's identifier, name, operations and
// meta-object against the catalogue, and the interfaces' distinctness.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <type_traits>

#include "velmora/interfaces/catalogue_testing.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/system/guid_text.h"

namespace {

using catalogue_testing::DeclaredInterface;
using catalogue_testing::DeclaredInterfaces;
using catalogue_testing::ExpectedInterface;
using catalogue_testing::ExpectedInterfaces;

// Interfaces with the same number of operations are types of their own, not one shape reused.
static_assert(!std::is_same<ORVIExchangeDocumentFiles, ORVIExchangeDocumentOrientation>::value, "");
// Two types can differ and still be related by inheritance, which is_same would not notice.
static_assert(!std::is_base_of<ORVIExchangeDocumentFiles, ORVIExchangeDocumentOrientation>::value, "");
// Both have three operations. If one pointer converted to the other, a call meant for a group
// would compile against a layer filter and reach the operation at the same position.
static_assert(!std::is_convertible<ORVIExchangeGroup*, ORVIExchangeLayerFilter*>::value, "");
// These two have eight operations each, one with numbered names and the other with names of its
// own.
static_assert(!std::is_same<ORVIExchangeInputDocument, ORVIExchangeEffectivityElement>::value, "");
// The handle classes have to differ too, or a handle on one interface would be accepted where the
// other is expected.
static_assert(!std::is_same<ORVIExchangeGroup_var, ORVIExchangeLayerFilter_var>::value, "");

// The positions the module calls keep the parameters its callers pass.
static_assert(std::is_same<decltype(&ORVIExchangeReport::Operation1),
                           HRESULT (ORVIExchangeReport::*)(const ORVUnicodeString&)>::value,
              "");
// The member pointer types are compared exactly, so changing the second parameter from const int&
// to int, or the last from int to a reference, stops the build.
static_assert(std::is_same<decltype(&ORVIExchangeReport::Operation2),
                           HRESULT (ORVIExchangeReport::*)(const ORVUnicodeString&, const int&, int)>::value,
              "");
static_assert(std::is_same<decltype(&ORVIExchangeProperty::Operation4),
                           HRESULT (ORVIExchangeProperty::*)(ORVUnicodeString&)>::value,
              "");
// Operation4 fills a string and Operation7 an int, so exchanging the two positions breaks both
// assertions.
static_assert(std::is_same<decltype(&ORVIExchangeProperty::Operation7), HRESULT (ORVIExchangeProperty::*)(int&)>::value,
              "");
// Interfaces are abstract: every operation is the implementer's.
static_assert(std::is_abstract<ORVIExchangeDocumentHeaderInfo>::value, "");
static_assert(std::is_abstract<ORVIArdoLineProperty>::value, "");

// The text form serves as a key in std::set, which needs an ordering, and makes a failed
// comparison readable.
std::string IidText(const GUID& id) { return ORVGuidToString(id); }

TEST(Catalogue, DeclaresEveryInterfaceOfTheCatalogueInPlaceOrder) {
  const auto& expected = ExpectedInterfaces();
  const auto& declared = DeclaredInterfaces();
  // The place numbers run from 1 to 6 and from 11 to 67, which makes 6 + 57 = 63 rows. Both sizes
  // are asserted before the loop because it indexes the two vectors in parallel.
  ASSERT_EQ(expected.size(), 63u);
  ASSERT_EQ(declared.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(expected[index].name);
    EXPECT_STREQ(declared[index].name, expected[index].name);
    EXPECT_EQ(declared[index].operations, expected[index].operations);
  }
}

TEST(Catalogue, EveryClassIdIsTheCataloguedIdentifier) {
  const auto& expected = ExpectedInterfaces();
  const auto& declared = DeclaredInterfaces();
  ASSERT_EQ(declared.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(expected[index].name);
    GUID parsed{};
    // The catalogue's text is parsed and the binary forms are compared. A GUID is 4 + 2 + 2 + 8
    // bytes without padding, so memcmp sees the value and nothing else.
    ASSERT_TRUE(ORVGuidFromString(expected[index].iid, parsed));
    EXPECT_EQ(std::memcmp(&declared[index].classId(), &parsed, sizeof(GUID)), 0)
        << IidText(declared[index].classId()) << " instead of " << expected[index].iid;
  }
}

TEST(Catalogue, IdentifiersAreStoredInTheUsualLayout) {
  // Little-endian 32- and 16-bit fields, then the eight bytes in order.
  const unsigned char group[16] = {0x0B, 0x4E, 0xA1, 0x80, 0x20, 0x8C, 0x00, 0x00,
                                   0x02, 0x80, 0x03, 0x0B, 0x9D, 0x00, 0x00, 0x00};
  // The text 80A14E0B-8C20-0000-0280-030B9D000000 begins with the field 80A14E0B, stored as 0B 4E
  // A1 80, then 8C20 as 20 8C; the last eight bytes, 02 80 03 0B 9D 00 00 00, keep their written
  // order.
  EXPECT_EQ(std::memcmp(&ORVIExchangeGroup::ClassId(), group, sizeof(group)), 0);
  // Addresses are compared here, not values: ClassId has to return the IID constant itself rather
  // than an equal copy.
  EXPECT_EQ(&ORVIExchangeGroup::ClassId(), &IID_ORVIExchangeGroup);
  const unsigned char element[16] = {0xA1, 0x1D, 0x32, 0x1D, 0xAE, 0xF3, 0xAC, 0x41,
                                     0x8A, 0x54, 0xD1, 0x10, 0xD0, 0x57, 0x9E, 0xF7};
  EXPECT_EQ(std::memcmp(&IID_ORVIExchangeEffectivityElement, element, sizeof(element)), 0);
}

TEST(Catalogue, NamesIdentifiersAndMetaObjectsAreDistinct) {
  std::set<std::string> names;
  std::set<std::string> iids;
  std::set<const ORVMetaClass*> metaObjects;
  for (const DeclaredInterface& declared : DeclaredInterfaces()) {
    names.insert(declared.className());
    iids.insert(IidText(declared.classId()));
    metaObjects.insert(declared.metaObject());
  }
  // A set drops duplicates, so two interfaces sharing a name, an identifier or a meta-object would
  // leave fewer than 63 entries.
  EXPECT_EQ(names.size(), 63u);
  EXPECT_EQ(iids.size(), 63u);
  EXPECT_EQ(metaObjects.size(), 63u);
}

TEST(Catalogue, MetaObjectsDescribeTheirInterface) {
  for (const DeclaredInterface& declared : DeclaredInterfaces()) {
    SCOPED_TRACE(declared.name);
    ORVMetaClass* meta = declared.metaObject();
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(declared.metaObject(), meta) << "built again";
    EXPECT_STREQ(meta->GetName(), declared.name);
    // This compares pointers, so ClassName has to return the meta-object's own string; the line
    // before compares the text.
    EXPECT_EQ(declared.className(), meta->GetName());
    EXPECT_EQ(meta->GetClassId(), declared.classId());
    EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClassInterface);
    EXPECT_STREQ(meta->GetFWname(), "Velmora");
    EXPECT_EQ(meta->GetBaseMetaObject(), ORVBaseUnknown::MetaObject());
    EXPECT_EQ(ORVDictionaryFindMetaObject(declared.name), meta);
    EXPECT_EQ(ORVDictionaryCountEntries(declared.name), 1);
  }
}

// Each test runs in a process of its own, so nothing has built a meta-object yet.
TEST(CatalogueFreshProcess, ClassIdBuildsNoMetaObjectAndClassNameBuildsIt) {
  const auto& declared = DeclaredInterfaces();
  for (const DeclaredInterface& entry : declared) {
    // When the whole suite runs in one process, earlier tests have already built meta-objects and
    // the check below would mean nothing, so the test is skipped.
    if (ORVDictionaryFindMetaObject(entry.name) != nullptr) GTEST_SKIP() << "needs a process of its own";
  }
  // All identifiers are fetched before the first look-up, so a meta-object built as a side effect
  // for a different interface is noticed too.
  for (const DeclaredInterface& entry : declared) entry.classId();
  for (const DeclaredInterface& entry : declared) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(ORVDictionaryFindMetaObject(entry.name), nullptr);
  }
  for (const DeclaredInterface& entry : declared) {
    SCOPED_TRACE(entry.name);
    // ClassName has to be called before metaObject(), which would build the object itself and hide
    // whether ClassName does.
    EXPECT_STREQ(entry.className(), entry.name);
    EXPECT_EQ(ORVDictionaryFindMetaObject(entry.name), entry.metaObject());
    EXPECT_EQ(ORVDictionaryCountEntries(entry.name), 1);
  }
}

// ORVIArdoLineProperty is the one interface without a handle class; it is still identified,
// registered and answered through the runtime like the others.
#define CATALOGUE_TEST_HAS_WITH_HANDLE true
// The row's handle word is pasted onto the common prefix, so NO_HANDLE becomes false; a word with
// neither macro would be an undeclared name and stop the build.
#define CATALOGUE_TEST_HAS_NO_HANDLE false
TEST(Catalogue, OnlyTheLinePropertyHasNoHandleClass) {
  const struct {
    const char* name;
    bool hasHandle;
  } declared[] = {
#define VELMORA_INTERFACE(place, I, ops, kind, handle, ...) {#I, CATALOGUE_TEST_HAS_##handle},
#include "velmora/interfaces/interface_catalogue.def"
#undef VELMORA_INTERFACE
  };
  for (const auto& interface : declared) {
    // Comparing two booleans checks both directions: the line property must lack a handle class
    // and each other interface must have one.
    EXPECT_EQ(interface.hasHandle, std::string(interface.name) != "ORVIArdoLineProperty") << interface.name;
  }
}

class LineProperty : public ORVIArdoLineProperty {
 public:
  static ORVMetaClass* MetaObject() {
    return qel::internal::fct_RetrieveMetaObject("CatalogueTestLineProperty", 1, ORVBaseUnknown::MetaObject(),
                                                 "ORVNull", "Tests", sizeof(LineProperty));
  }
  ORVMetaClass* GetMetaObject() const override { return MetaObject(); }
  // S_FALSE serves as a recognisable answer: the test below expects it back and so knows that this
  // override was reached.
  HRESULT Operation1(void*) override { return S_FALSE; }
};

TEST(Catalogue, TheLinePropertyIsRegisteredAndAnswered) {
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument. The binding is made before the cast that asks for the interface.
  ASSERT_TRUE((ORVBindDirect<LineProperty, ORVIArdoLineProperty>()));
  auto* property = new LineProperty();
  ORVBaseUnknown_var handle;
  handle.CastTo(property, IID_ORVIArdoLineProperty);
  ASSERT_EQ(handle.GetPointer(), static_cast<ORVBaseUnknown*>(property));
  // The downcast relies on the assertion above, which showed that the handle points at the object
  // itself and not at a tie.
  EXPECT_EQ(static_cast<ORVIArdoLineProperty*>(handle.GetPointer())->Operation1(nullptr), S_FALSE);
  EXPECT_EQ(ORVDictionaryFindInterface(IID_ORVIArdoLineProperty), ORVIArdoLineProperty::MetaObject());
  handle = ORVBaseUnknown_var();
  // One reference is left, the creator's, so the handle had taken its own and gave it back when it
  // was replaced. The Release that follows gives back the last one.
  EXPECT_EQ(property->ReferenceCount(), 1);
  property->Release();
}

}  // namespace
