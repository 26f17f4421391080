// SPDX-License-Identifier: Apache-2.0
// The model that `velmora demo` exports: a few building elements in two versions, the second
// with one element unchanged in each way a converter meets (kept, modified, rebuilt as another
// type, removed, added), so one re-export shows every answer of the versioning table.
#ifndef TOOLS_VELMORA_DEMO_MODEL_H_
#define TOOLS_VELMORA_DEMO_MODEL_H_

#include <vector>

namespace velmora_tool {

enum class DemoEffectivity { kNone, kSerials, kDates };

struct DemoElement {
  const char* sourceId;
  // Modification date of the element in this version.
  const char* date;
  // The IFC type the element is exported as.
  const char* ifcType;
  // The integer identifier of the input entity.
  int entity;
  // The entity's identifier in the earlier version when the host gave it a new one, else 0.
  int oldEntity;
  // Set when the element changed type since the earlier version: its target object is made anew.
  const char* formerType;
  DemoEffectivity effectivity;
  const char* from;
  const char* to;
};

// The elements of version 1 or 2 of the model, in export order.
const std::vector<DemoElement>& DemoModel(int version);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_DEMO_MODEL_H_
