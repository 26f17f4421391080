// SPDX-License-Identifier: Apache-2.0
// Test fixtures for the object-model runtime: a counting object, a small interface with a class
// bound to it directly and a class bound to it by a tie. Used by the platform's own tests only.
#ifndef VELMORA_TESTING_RUNTIME_TESTING_H_
#define VELMORA_TESTING_RUNTIME_TESTING_H_

#include <atomic>

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/meta_class.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_guard.h"

namespace runtime_testing {

// {3E1A7C52-9B04-4D6F-8A21-5C7E0B9D4F13}
constexpr GUID kShapeIid = {0x3E1A7C52, 0x9B04, 0x4D6F, {0x8A, 0x21, 0x5C, 0x7E, 0x0B, 0x9D, 0x4F, 0x13}};

// A test interface, built and registered the way a module registers its interfaces.
class IShape : public ORVBaseUnknown {
 public:
  static ORVMetaClass* MetaObject() {
    static ORVMetaClass* meta = [] {
      auto* built = new ORVMetaClass(&kShapeIid, "IShape", ORVBaseUnknown::MetaObject(), nullptr, TypeOfClassInterface);
      AddDictionary(&kShapeIid, &CLSID_ORVMetaClass, "IShape", "MetaObject", nullptr, built, nullptr, nullptr, 1, 0, 2,
                    nullptr);
      ORVFillDictionary::Register(kShapeIid, built);
      return built;
    }();
    return meta;
  }
  virtual int Sides() = 0;
};

// Counts destructions of every object derived from it.
class Counted : public ORVBaseUnknown {
 public:
  static std::atomic<int>& Destroyed() {
    static std::atomic<int> destroyed{0};
    return destroyed;
  }
  ~Counted() override { ++Destroyed(); }
};

// Implements IShape directly and binds itself to it with ORVBindDirect.
class Square : public IShape {
 public:
  static ORVMetaClass* MetaObject() {
    return qel::internal::fct_RetrieveMetaObject("Square", TypeOfClassImplementation, ORVBaseUnknown::MetaObject(),
                                                 "ORVNull", "Tests", sizeof(Square));
  }
  ORVMetaClass* GetMetaObject() const override { return MetaObject(); }
  int Sides() override { return 4; }
};

// Does not derive from IShape; answers it through TieShapeCircle.
class Circle : public Counted {
 public:
  static ORVMetaClass* MetaObject() {
    return qel::internal::fct_RetrieveMetaObject("Circle", TypeOfClassImplementation, ORVBaseUnknown::MetaObject(),
                                                 "ORVNull", "Tests", sizeof(Circle));
  }
  ORVMetaClass* GetMetaObject() const override { return MetaObject(); }
  int Corners() const { return 0; }
};

// A class whose meta-object derives from Circle's: it inherits Circle's tie binding.
class Ring : public Circle {
 public:
  static ORVMetaClass* MetaObject() {
    return qel::internal::fct_RetrieveMetaObject("Ring", TypeOfClassImplementation, Circle::MetaObject(), "ORVNull",
                                                 "Tests", sizeof(Ring));
  }
  ORVMetaClass* GetMetaObject() const override { return MetaObject(); }
};

// The tie of IShape to Circle, written by hand the way a class outside a module ties itself.
class TieShapeCircle : public IShape {
 public:
  static ORVMetaClass* TieMeta() {
    static ORVMetaClass* meta =
        qel::internal::Tie_InitMetaObject(kShapeIid, "IShape", IShape::MetaObject(), Circle::MetaObject(), 6);
    return meta;
  }
  static ORVBaseUnknown* Create(ORVBaseUnknown* implementation, ORVBaseUnknown* second) {
    static ORVBaseUnknown* slot = nullptr;
    auto* tie = new TieShapeCircle();
    qel::internal::Tie_Construct(tie, TieMeta(), implementation, Circle::MetaObject()->GetClassId(), 1, slot, nullptr,
                                 second);
    return tie;
  }
  using IShape::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    return qel::internal::Tie_Query(this, TieMeta(), 1, iid, out);
  }
  unsigned long AddRef() override { return qel::internal::Tie_AddRef(GetImpl(), 6, TieCount()); }
  unsigned long Release() override {
    int mustDelete = 0;
    const unsigned long count = qel::internal::Tie_Release(&mustDelete, this, 6);
    if (mustDelete) delete this;
    return count;
  }
  ~TieShapeCircle() override { qel::internal::Tie_Destruct(this, 6); }
  ORVMetaClass* GetMetaObject() const override { return TieMeta(); }
  int Sides() override { return static_cast<Circle*>(GetImpl())->Corners(); }
};

// Registers both bindings; safe to call more than once.
inline void BindShapes() {
  ORVBindDirect<Square, IShape>();
  ORVFillDictionary::Register(Circle::MetaObject(), IShape::MetaObject(), &TieShapeCircle::Create, nullptr, 1);
}

// {9F2C4E61-0A3B-4C5D-8E7F-102132435465}: an interface nothing answers.
constexpr GUID kUnknownIid = {0x9F2C4E61, 0x0A3B, 0x4C5D, {0x8E, 0x7F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};

// Asks object for iid; a failed query must leave the answer null.
inline ORVBaseUnknown* Query(ORVBaseUnknown* object, const GUID& iid, HRESULT* result = nullptr) {
  void* answer = reinterpret_cast<void*>(0x1);  // a failed query must overwrite it with null
  const HRESULT hr = object->QueryInterface(iid, &answer);
  if (result) *result = hr;
  return static_cast<ORVBaseUnknown*>(answer);
}

// An object of whichever class `meta` describes, for tests that bind classes to IShape.
class Probe : public ORVBaseUnknown {
 public:
  explicit Probe(ORVMetaClass* meta) : meta_(meta) {}
  ORVMetaClass* GetMetaObject() const override { return meta_; }

 private:
  ORVMetaClass* meta_;
};

// A binding's query function for an object that answers the interface itself.
inline ORVBaseUnknown* AnswerItself(ORVBaseUnknown* object, const GUID&) { return object; }

// S_OK when object answers IShape, releasing the answer.
inline HRESULT AskShape(ORVBaseUnknown* object) {
  void* answer = nullptr;
  const HRESULT result = object->QueryInterface(kShapeIid, &answer);
  if (answer != nullptr) static_cast<ORVBaseUnknown*>(answer)->Release();
  return result;
}

}  // namespace runtime_testing

#endif  // VELMORA_TESTING_RUNTIME_TESTING_H_
