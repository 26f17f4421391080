// SPDX-License-Identifier: Apache-2.0
// ORVBaseUnknown_var: the base handle's reference ownership, casts and comparisons.
#include "velmora/platform/runtime/base_unknown_var.h"

#include <utility>

ORVNullVarError::ORVNullVarError() : std::logic_error("operation called through a null ORVBaseUnknown_var") {}

ORVBaseUnknown_var::ORVBaseUnknown_var() : _pointer(nullptr) {}

ORVBaseUnknown_var::ORVBaseUnknown_var(ORVBaseUnknown* object) : _pointer(object) {
  if (_pointer != nullptr) _pointer->AddRef();
}

ORVBaseUnknown_var::ORVBaseUnknown_var(const ORVBaseUnknown_var& other) : ORVBaseUnknown_var(other._pointer) {}

ORVBaseUnknown_var::ORVBaseUnknown_var(ORVBaseUnknown_var&& other) noexcept : _pointer(other._pointer) {
  other._pointer = nullptr;
}

ORVBaseUnknown_var::~ORVBaseUnknown_var() {
  if (_pointer != nullptr) _pointer->Release();
  _pointer = nullptr;
}

ORVBaseUnknown_var& ORVBaseUnknown_var::operator=(const ORVBaseUnknown_var& other) { return *this = other._pointer; }

ORVBaseUnknown_var& ORVBaseUnknown_var::operator=(ORVBaseUnknown_var&& other) noexcept {
  if (this != &other) Adopt(std::exchange(other._pointer, nullptr));
  return *this;
}

ORVBaseUnknown_var& ORVBaseUnknown_var::operator=(ORVBaseUnknown* object) {
  if (object != nullptr) object->AddRef();  // before the release: `object` may be the held one
  Adopt(object);
  return *this;
}

void ORVBaseUnknown_var::Adopt(ORVBaseUnknown* referencedPointer) {
  ORVBaseUnknown* previous = _pointer;
  _pointer = referencedPointer;
  if (previous != nullptr) previous->Release();
}

ORVBaseUnknown* ORVBaseUnknown_var::operator->() const {
  if (_pointer == nullptr) ThrowErrorNullVar();
  return _pointer;
}

void ORVBaseUnknown_var::CastTo(ORVBaseUnknown* object, const GUID& iid) {
  void* answer = nullptr;
  if (object != nullptr && FAILED(object->QueryInterface(iid, &answer))) answer = nullptr;
  Adopt(static_cast<ORVBaseUnknown*>(answer));
}

namespace {

// The object whose identity a pointer carries: ties are followed to what they forward to, and
// the result is taken as its most-derived object so that two interface views compare equal.
const void* Identity(const ORVBaseUnknown* pointer) {
  const ORVBaseUnknown* current = pointer;
  for (int depth = 0; depth < 16; ++depth) {
    const ORVBaseUnknown* next = current->GetImpl(0);
    if (next == nullptr || next == current) break;
    current = next;
  }
  return dynamic_cast<const void*>(current);
}

}  // namespace

int ORVBaseUnknown_var::equal_to(const ORVBaseUnknown* first, const ORVBaseUnknown* second) {
  if (first == second) return 1;
  if (first == nullptr || second == nullptr) return 0;
  return Identity(first) == Identity(second);
}

int ORVBaseUnknown_var::equal_to_symmetric(const ORVBaseUnknown* first, const ORVBaseUnknown* second) {
  return equal_to(first, second) && equal_to(second, first);
}

void ORVBaseUnknown_var::ThrowErrorNullVar() { throw ORVNullVarError(); }
