// SPDX-License-Identifier: Apache-2.0
// ORVMetaClass: the recorded identity of a class.
#include "velmora/platform/runtime/meta_class.h"

#include <new>
#include <stdexcept>

// {5D0B4A1E-7C36-4F0B-9E52-3A8D6C1F2B70}
const GUID CLSID_ORVMetaClass = {0x5D0B4A1E, 0x7C36, 0x4F0B, {0x9E, 0x52, 0x3A, 0x8D, 0x6C, 0x1F, 0x2B, 0x70}};

namespace {
// Runs inside the constructor's initialiser list, because building a std::string from null is
// undefined behaviour.
const char* RequireName(const char* name) {
  if (name == nullptr) throw std::invalid_argument("ORVMetaClass: null class name");
  return name;
}
const GUID& RequireId(const GUID* id) {
  if (id == nullptr) throw std::invalid_argument("ORVMetaClass: null class identifier");
  return *id;
}
}  // namespace

ORVMetaClass::ORVMetaClass(const GUID* classId, const char* name, ORVMetaClass* base, ORVMetaClass* second,
                           ENUMTypeOfClass typeOfClass)
    : classId_(RequireId(classId)),
      name_(RequireName(name)),
      base_(base),
      second_(second),
      typeOfClass_(typeOfClass),
      objectSize_(0) {}

ORVMetaClass::~ORVMetaClass() = default;

// Defined out of line together with operator delete, so memory is taken and given back by the same
// module, whichever module creates or deletes the object.
void* ORVMetaClass::operator new(std::size_t size) { return ::operator new(size); }

void ORVMetaClass::operator delete(void* memory) { ::operator delete(memory); }

// Null becomes "", since a std::string can't be assigned from a null pointer.
void ORVMetaClass::SetFWname(const char* frameworkName) { frameworkName_ = frameworkName ? frameworkName : ""; }

int ORVMetaClass::IsAKindOf(const char* name) const {
  if (name == nullptr) return 0;
  // Starts with this class itself and follows base_ only; second_ is not searched, so a tie is no
  // kind of the class it forwards to.
  for (const ORVMetaClass* meta = this; meta != nullptr; meta = meta->base_) {
    if (meta->name_ == name) return 1;
  }
  return 0;
}
