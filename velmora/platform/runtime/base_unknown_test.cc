// SPDX-License-Identifier: Apache-2.0
// Tests of the base object: queries answered by the object itself, through direct and tie
// bindings and by name, and reference counts during destruction.
#include <gtest/gtest.h>

#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

TEST(RuntimeQuery, BaseIdentifierAnswersTheObjectWithAReference) {
  auto* circle = new Circle();
  ORVBaseUnknown* answer = Query(circle, IID_ORVBaseUnknown);
  EXPECT_EQ(answer, circle);
  // One reference from the creator and one from the query, hence the two releases below.
  EXPECT_EQ(circle->ReferenceCount(), 2);
  answer->Release();
  circle->Release();
}

TEST(RuntimeQuery, UnansweredQueriesFailAndNullTheOutPointer) {
  BindShapes();
  auto* circle = new Circle();
  HRESULT hr = S_OK;
  EXPECT_EQ(Query(circle, kUnknownIid, &hr), nullptr);
  // Failure codes are negative, and hr starts as S_OK, so this shows that the query really
  // reported a failure.
  EXPECT_LT(hr, 0);
  EXPECT_EQ(circle->QueryInterface(kUnknownIid, nullptr), E_FAIL);
  EXPECT_EQ(circle->ReferenceCount(), 1);
  circle->Release();
}

TEST(RuntimeQuery, DirectBindingCastsTheObject) {
  BindShapes();
  // Taken after BindShapes, so that anything the binding itself creates stays out of the
  // comparison at the end.
  const long live = ORVLiveObjectCount();
  auto* square = new Square();
  {
    // The inner block ends the handle's life, and with it its reference, before the count is
    // checked again.
    ORVBaseUnknown_var handle;
    handle.CastTo(square, kShapeIid);
    // An ASSERT, because the lines below call through the pointer and must not run with a null
    // one.
    ASSERT_FALSE(!handle);
    EXPECT_EQ(handle.GetPointer(), static_cast<ORVBaseUnknown*>(square));
    EXPECT_EQ(static_cast<IShape*>(handle.GetPointer())->Sides(), 4);
    // The creator's reference plus the handle's: CastTo adopts the one the query took and adds no
    // other.
    EXPECT_EQ(square->ReferenceCount(), 2);
  }
  EXPECT_EQ(square->ReferenceCount(), 1);
  square->Release();
  EXPECT_EQ(ORVLiveObjectCount(), live);
}

TEST(RuntimeQuery, TieBindingForwardsAndKeepsTheObjectAlive) {
  BindShapes();
  const int destroyedBefore = Counted::Destroyed();
  const long live = ORVLiveObjectCount();
  auto* circle = new Circle();
  ORVBaseUnknown* tie = Query(circle, kShapeIid);
  ASSERT_NE(tie, nullptr);
  // Unlike a direct binding, the tie is an object of its own, so the pointers differ while the
  // identity checks below still match.
  EXPECT_NE(tie, static_cast<ORVBaseUnknown*>(circle));
  EXPECT_EQ(static_cast<IShape*>(tie)->Sides(), 0);
  EXPECT_EQ(tie->GetImpl(), static_cast<ORVBaseUnknown*>(circle));
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(tie, circle));
  EXPECT_TRUE(tie->IsEqual(circle));

  // The tie answers its own interface with itself and identity queries with the object.
  ORVBaseUnknown* again = Query(tie, kShapeIid);
  EXPECT_EQ(again, tie);
  again->Release();
  ORVBaseUnknown* identity = Query(tie, IID_ORVBaseUnknown);
  EXPECT_EQ(identity, static_cast<ORVBaseUnknown*>(circle));
  identity->Release();

  circle->Release();  // the creator lets go; the tie still holds the circle
  // The tie's reference is now the last one on the circle, so releasing the tie must destroy both
  // objects.
  EXPECT_EQ(Counted::Destroyed(), destroyedBefore);
  tie->Release();
  EXPECT_EQ(Counted::Destroyed(), destroyedBefore + 1);
  EXPECT_EQ(ORVLiveObjectCount(), live);
}

TEST(RuntimeQuery, BindingOfABaseClassServesDerivedClasses) {
  BindShapes();
  auto* ring = new Ring();
  ORVBaseUnknown* tie = Query(ring, kShapeIid);
  ASSERT_NE(tie, nullptr);
  EXPECT_TRUE(ORVBaseUnknown_var::equal_to(tie, ring));
  EXPECT_TRUE(ring->IsAKindOf("Circle"));
  EXPECT_FALSE(ring->IsAKindOf("Square"));
  tie->Release();
  ring->Release();
}

TEST(RuntimeQuery, QueryByInterfaceName) {
  BindShapes();
  auto* square = new Square();
  ORVBaseUnknown* answer = square->QueryInterface("IShape");
  EXPECT_EQ(answer, static_cast<ORVBaseUnknown*>(square));
  // EXPECT does not stop the test on failure, so the pointer may still be null here.
  if (answer) answer->Release();
  EXPECT_EQ(square->QueryInterface("NoSuchInterface"), nullptr);
  // Back to the creator's single reference: the failed query by name left none behind.
  EXPECT_EQ(square->ReferenceCount(), 1);
  square->Release();
}

// Takes and drops a reference on itself while being destroyed.
class SelfReferencingOnDestruction : public Counted {
 public:
  // Runs inside the last Release, after the count was pinned. Without the pin, this pair would
  // take the count from 0 to 1 and back to 0, and Release would delete the object again from
  // within its own destructor.
  ~SelfReferencingOnDestruction() override {
    AddRef();
    Release();
  }
};

TEST(RuntimeReferenceCounts, ReentrantReferencesDuringDestructionDoNotDestroyTwice) {
  const int destroyedBefore = Counted::Destroyed();
  (new SelfReferencingOnDestruction())->Release();
  EXPECT_EQ(Counted::Destroyed(), destroyedBefore + 1);
}

}  // namespace
