// SPDX-License-Identifier: Apache-2.0
// Naming the shapes that the mapping hands back as plain pointers.
#include "imported_shape.h"

const char* ShapeName(const void* located) {
  // The mapping keeps untyped pointers. This importer stores nothing but its shapes, always as
  // the ORVBaseUnknown pointers that handles hold, so that is the type to cast back to.
  if (located == nullptr) {
    return "-";
  }
  return static_cast<const ImportedShape*>(static_cast<const ORVBaseUnknown*>(located))->name().c_str();
}
