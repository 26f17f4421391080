// SPDX-License-Identifier: Apache-2.0
// ImportedShape: the object a STEP importer makes for an entity it has translated.
#ifndef EXAMPLES_STEP_ID_MAPPING_IMPORTED_SHAPE_H_
#define EXAMPLES_STEP_ID_MAPPING_IMPORTED_SHAPE_H_

#include <string>

#include <velmora/velmora.h>

// A reference-counted object of the runtime, so that it can be handed on in handles. It starts
// with one reference, its creator's; the last Release destroys it.
class ImportedShape : public ORVBaseUnknown {
 public:
  explicit ImportedShape(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The name of the shape that a located pointer designates, or "-" for none.
const char* ShapeName(const void* located);

#endif  // EXAMPLES_STEP_ID_MAPPING_IMPORTED_SHAPE_H_
