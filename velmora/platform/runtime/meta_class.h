// SPDX-License-Identifier: Apache-2.0
// ORVMetaClass: the runtime's description of one interface, implementation class or tie class:
// its identifier, name, kind, base meta-object and framework name. Meta-objects belong to the
// runtime and live until the process ends.
#ifndef VELMORA_PLATFORM_RUNTIME_META_CLASS_H_
#define VELMORA_PLATFORM_RUNTIME_META_CLASS_H_

#include <cstddef>
#include <string>

#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/platform_export.h"

// Kind of class a meta-object describes.
enum ENUMTypeOfClass {
  TypeOfClassImplementation = 1,  // a concrete class retrieved by name
  TypeOfClassTie = 6,             // a tie class forwarding one interface to a class
  TypeOfClassInterface = 8        // an abstract interface
};

// Class identifier of ORVMetaClass itself, recorded in dictionary entries of meta-objects; C
// linkage, like every identifier the libraries export.
extern "C" ORV_PLATFORM_API const GUID CLSID_ORVMetaClass;

/// The meta-object of one interface, implementation class or tie class: its identifier, name,
/// kind and bases. Meta-objects belong to the runtime and live until the process ends.
class ORV_PLATFORM_API ORVMetaClass {
 public:
  // Records a copy of `*classId` and of `name`. `base` is the meta-object of the base class,
  // `second` an associated meta-object (for a tie, the class it forwards to); both may be null.
  // Throws std::invalid_argument for a null identifier or name.
  ORVMetaClass(const GUID* classId, const char* name, ORVMetaClass* base, ORVMetaClass* second,
               ENUMTypeOfClass typeOfClass);
  ORVMetaClass(const ORVMetaClass&) = delete;
  ORVMetaClass& operator=(const ORVMetaClass&) = delete;
  ~ORVMetaClass();

  ///@{
  /// Meta-objects are allocated and freed through the runtime.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory);
  ///@}

  // Records the name of the framework (module) that owns the class; null clears it.
  void SetFWname(const char* frameworkName);
  /// The framework name; empty when none was recorded.
  const char* GetFWname() const { return frameworkName_.c_str(); }

  // Non-zero when this class or one of its bases is named `name`.
  int IsAKindOf(const char* name) const;

  /// The identifier recorded at construction.
  const GUID& GetClassId() const { return classId_; }
  /// The name recorded at construction.
  const char* GetName() const { return name_.c_str(); }
  /// What kind of class this meta-object describes.
  ENUMTypeOfClass GetTypeOfClass() const { return typeOfClass_; }
  /// The meta-object of the base class, or null.
  ORVMetaClass* GetBaseMetaObject() const { return base_; }
  /// The associated meta-object (for a tie, the class it forwards to), or null.
  ORVMetaClass* GetSecondMetaObject() const { return second_; }
  // Size of one object of the class, when it was given (implementation classes), else 0.
  std::size_t GetObjectSize() const { return objectSize_; }
  /// Records the size of one object of the class.
  void SetObjectSize(std::size_t size) { objectSize_ = size; }

 private:
  GUID classId_;
  std::string name_;
  std::string frameworkName_;
  ORVMetaClass* base_;
  ORVMetaClass* second_;
  ENUMTypeOfClass typeOfClass_;
  std::size_t objectSize_;
};

#endif  // VELMORA_PLATFORM_RUNTIME_META_CLASS_H_
