// SPDX-License-Identifier: Apache-2.0
// Tests of the public way to implement interfaces from another module: a class's identity from
// one line, a class that implements two interfaces with one identity and one count, the factory
// registration, and a tie bound with ORVBindTie. Runs under the sanitizer build, which turns a
// second count or a double destruction into a failure.
#include "velmora/binding/implement.h"

#include <gtest/gtest.h>

#include <string>

#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/base_unknown_var.h"

namespace {

// Runs small classes built from the binding's templates through the runtime and checks what comes
// back: their meta-objects, the pointers QueryInterface answers with, and the reference counts
// left behind. Fixture carries two interface parts on one count, while Lamp has no interface and
// reaches one only through the tie LampAsMaterial. The fixture class resets this counter before a
// test and compares the runtime's live object count after it, so a lost reference shows up even
// where a test does not look for it. Objects start with one reference and are ended with Release,
// not with delete.
int destroyedFixtures = 0;

// An element of another module with its identity in one line and no interface of its own.
class Lamp : public ORVBaseUnknown {
  // The macro leaves the access level public: Watts() below it is called from LampAsMaterial.
  VELMORA_CLASS_IDENTITY(Lamp, "BindingTests")
  int Watts() const { return 60; }
};

// Two interfaces, one identity, one count.
class Fixture : public ORVImplements<Fixture, ORVIExchangeMaterialId, ORVIExchangeIdProperty> {
  VELMORA_CLASS_IDENTITY(Fixture, "BindingTests")
  ~Fixture() override { ++destroyedFixtures; }

  HRESULT GetMaterialUniqueId(ORVUnicodeString& id) override {
    id = "brass";
    return S_OK;
  }
  HRESULT GetElementUniqueId(ORVUnicodeString& id) override {
    id = "fixture-7";
    return S_OK;
  }
  HRESULT GetElementVersionNumber(int& version) override {
    version = 3;
    return S_OK;
  }
};

// Lamp answers ORVIExchangeMaterialId through a tie.
class LampAsMaterial final : public ORVTie<ORVIExchangeMaterialId, Lamp> {
 public:
  using ORVTie::ORVTie;
  HRESULT GetMaterialUniqueId(ORVUnicodeString& id) override {
    // Watts() is 60, so the tie answers "60". The temporary string lives only until the end of
    // this statement.
    id = std::to_string(Element()->Watts()).c_str();
    return S_OK;
  }
};

static_assert(velmora::binding::HasOneBaseUnknown<Lamp>(), "one ORVBaseUnknown part");
// Each interface derives from ORVBaseUnknown non-virtually, so a plain conversion of Fixture* to
// ORVBaseUnknown* is ambiguous. That is why the tests go through AsUnknown(), UnknownOf() or a
// cast to one interface first, while a Lamp* converts directly.
static_assert(!velmora::binding::HasOneBaseUnknown<Fixture>(), "an ORVBaseUnknown part per interface");

class ImplementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    destroyedFixtures = 0;
    // A baseline, not zero, so objects already alive before the test do not count against it.
    liveAtStart_ = ORVLiveObjectCount();
  }
  // Also runs after a failed ASSERT has left the test body early, so an object whose Release was
  // skipped is reported here as well.
  void TearDown() override { EXPECT_EQ(ORVLiveObjectCount(), liveAtStart_) << "every object was destroyed"; }

 private:
  long liveAtStart_ = 0;
};

// The identity members of C, answered from the meta-object the runtime retrieved by C's name.
template <class C>
void ExpectIdentity(const char* name) {
  SCOPED_TRACE(name);
  ORVMetaClass* meta = C::MetaObject();
  // A fatal assertion returns from this helper only; the calling test goes on with its next class.
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(C::ClassName(), name);
  EXPECT_EQ(meta, ORVDictionaryFindMetaObject(name)) << "the runtime's meta-object of that name";
  EXPECT_EQ(C::ClassId(), meta->GetClassId());
  EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClassImplementation);
  // Holds for Fixture too: its interfaces are not links in the meta-object chain, which is why
  // IsAKindOf denies ORVIExchangeMaterialId below.
  EXPECT_EQ(meta->GetBaseMetaObject(), ORVBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->GetFWname(), "BindingTests");
  EXPECT_EQ(meta->GetObjectSize(), sizeof(C));
  EXPECT_EQ(C::CreateItself(), nullptr);

  C* object = new C();
  const ORVBaseUnknown* base = velmora::binding::UnknownOf(object);
  EXPECT_EQ(base->GetMetaObject(), meta) << "the virtual answers the static one";
  // Compares addresses, not characters, unlike the EXPECT_STREQ above.
  EXPECT_EQ(base->IsA(), C::ClassName()) << "one and the same name";
  EXPECT_TRUE(base->IsAKindOf(name));
  EXPECT_TRUE(base->IsAKindOf("ORVBaseUnknown"));
  EXPECT_FALSE(base->IsAKindOf("ORVIExchangeMaterialId"));
  velmora::binding::UnknownOf(object)->Release();
}

TEST_F(ImplementTest, OneLineGivesAClassItsIdentity) {
  ExpectIdentity<Lamp>("Lamp");
  ExpectIdentity<Fixture>("Fixture");
}

TEST_F(ImplementTest, EachInterfaceAnswersWithItsPartFromEveryPart) {
  auto* fixture = new Fixture();
  // The cast to an interface picks which ORVBaseUnknown part the pointer designates; the two parts
  // lie at different addresses in one object.
  ORVBaseUnknown* material = static_cast<ORVIExchangeMaterialId*>(fixture);
  ORVBaseUnknown* idProperty = static_cast<ORVIExchangeIdProperty*>(fixture);
  ASSERT_NE(material, idProperty);
  // The last two rows fix the identity rule: asked through the second part for ORVBaseUnknown or
  // for the class itself, the object answers with its first part, so both parts report the same
  // address.
  struct Case {
    const char* what;
    ORVBaseUnknown* from;
    const GUID* iid;
    ORVBaseUnknown* expected;
  } cases[] = {
      {"material from material", material, &IID_ORVIExchangeMaterialId, material},
      {"id property from material", material, &IID_ORVIExchangeIdProperty, idProperty},
      {"material from id property", idProperty, &IID_ORVIExchangeMaterialId, material},
      {"id property from id property", idProperty, &IID_ORVIExchangeIdProperty, idProperty},
      {"identity from id property", idProperty, &IID_ORVBaseUnknown, material},
      {"class identifier from id property", idProperty, &Fixture::ClassId(), material},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* answer = nullptr;
    ASSERT_EQ(c.from->QueryInterface(*c.iid, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<void*>(c.expected));
    EXPECT_EQ(fixture->ReferenceCount(), 2) << "the answer's reference is on the one count";
    static_cast<ORVBaseUnknown*>(answer)->Release();
    EXPECT_EQ(fixture->ReferenceCount(), 1);
  }
  // Starts non-null, so the null check after the refused query proves that the failure path clears
  // the output.
  void* answer = &answer;
  EXPECT_EQ(idProperty->QueryInterface(IID_ORVIExchangeReport, &answer), E_NOINTERFACE);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(idProperty->QueryInterface(IID_ORVIExchangeMaterialId, nullptr), E_FAIL);
  fixture->Release();
  EXPECT_EQ(destroyedFixtures, 1);
}

TEST_F(ImplementTest, HandlesOnBothInterfacesShareOneCountAndOneIdentity) {
  auto* fixture = new Fixture();
  {
    // The count runs 1 from new, 2 with this handle, 3 with the next, then 2 after Release; from
    // there the raw pointer is good only while a handle lives.
    ORVIExchangeMaterialId_var material(fixture->AsUnknown());
    ORVIExchangeIdProperty_var idProperty(material);  // asks the object again, for the other part
    fixture->Release();                               // the handles hold the object now
    ASSERT_FALSE(!material);
    ASSERT_FALSE(!idProperty);
    EXPECT_NE(static_cast<void*>(material.GetPointer()), static_cast<void*>(idProperty.GetPointer()));
    // The addresses differ, so equality here has to come from the object's identity and not from
    // the pointers held.
    EXPECT_TRUE(ORVBaseUnknown_var::equal_to(material.GetPointer(), idProperty.GetPointer()));
    EXPECT_TRUE(material->IsEqual(idProperty.GetPointer()));
    EXPECT_EQ(fixture->ReferenceCount(), 2);

    ORVUnicodeString text;
    int version = 0;
    EXPECT_EQ(material->GetMaterialUniqueId(text), S_OK);
    EXPECT_STREQ(text.ConvertToChar(), "brass");
    EXPECT_EQ(idProperty->GetElementUniqueId(text), S_OK);
    EXPECT_STREQ(text.ConvertToChar(), "fixture-7");
    EXPECT_EQ(idProperty->GetElementVersionNumber(version), S_OK);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(destroyedFixtures, 0);
  }
  EXPECT_EQ(destroyedFixtures, 1) << "the last handle, on the second part, destroyed it once";
}

TEST_F(ImplementTest, RegisteredComponentIsCreatedAsEachOfItsInterfaces) {
  ASSERT_EQ(ORVRegisterComponent<Fixture>("BindingTestsFixture"), S_OK);
  const GUID* asked[] = {&IID_ORVIExchangeMaterialId, &IID_ORVIExchangeIdProperty};
  for (const GUID* iid : asked) {
    void* answer = nullptr;
    ASSERT_EQ(ORVInstantiateComponent("BindingTestsFixture", *iid, &answer), S_OK);
    auto* part = static_cast<ORVBaseUnknown*>(answer);
    EXPECT_EQ(part->ReferenceCount(), 1) << "the caller's reference only";
    EXPECT_STREQ(part->IsA(), "Fixture");
    part->Release();
  }
  // One object per interface asked for, each destroyed by its single Release.
  EXPECT_EQ(destroyedFixtures, 2);
  void* answer = nullptr;
  // Failure codes are negative HRESULTs. The factory has made a third Fixture by the time the
  // interface is refused, hence the count of 3 below.
  EXPECT_LT(ORVInstantiateComponent("BindingTestsFixture", IID_ORVIExchangeReport, &answer), 0);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(destroyedFixtures, 3) << "a component that does not answer is given back";
  EXPECT_EQ(ORVUnregisterComponentFactory("BindingTestsFixture"), S_OK);
  EXPECT_EQ(ORVRegisterComponent<Fixture>(nullptr), E_FAIL);
}

TEST_F(ImplementTest, TieBoundByTheClassForwardsAndKeepsTheObjectsIdentity) {
  // Has to come before the handle is made: Lamp does not implement the interface, so without the
  // binding the query finds nothing.
  ASSERT_TRUE(ORVBindTie<LampAsMaterial>());
  auto* lamp = new Lamp();
  {
    ORVIExchangeMaterialId_var material(lamp);
    ASSERT_FALSE(!material);
    EXPECT_NE(static_cast<void*>(material.GetPointer()), static_cast<void*>(lamp)) << "a tie answers";
    // One reference from new and one more while the handle exists; the count is back at 1 after
    // the scope.
    EXPECT_EQ(lamp->ReferenceCount(), 2) << "the tie keeps the lamp alive";
    ORVUnicodeString watts;
    EXPECT_EQ(material->GetMaterialUniqueId(watts), S_OK);
    EXPECT_STREQ(watts.ConvertToChar(), "60");
    EXPECT_TRUE(ORVBaseUnknown_var::equal_to(material.GetPointer(), lamp));
    void* identity = nullptr;
    // Asked for ORVBaseUnknown, the tie hands out the lamp and not itself. The answer carries a
    // reference on the lamp, released below.
    ASSERT_EQ(material->QueryInterface(IID_ORVBaseUnknown, &identity), S_OK);
    EXPECT_EQ(identity, static_cast<void*>(lamp));
    static_cast<ORVBaseUnknown*>(identity)->Release();
  }
  EXPECT_EQ(lamp->ReferenceCount(), 1);
  lamp->Release();
}

}  // namespace
