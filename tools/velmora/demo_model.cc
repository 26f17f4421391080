// SPDX-License-Identifier: Apache-2.0
// The two versions of the demo model.
#include "tools/velmora/demo_model.h"

namespace velmora_tool {

namespace {

constexpr DemoEffectivity kNone = DemoEffectivity::kNone;
constexpr DemoEffectivity kSerials = DemoEffectivity::kSerials;
constexpr DemoEffectivity kDates = DemoEffectivity::kDates;

const std::vector<DemoElement> kVersion1 = {
    {"wall-01", "2024-03-01T09:00", "IfcWall", 11, 0, nullptr, kSerials, "100", "199"},
    {"wall-02", "2024-03-01T09:00", "IfcWall", 12, 0, nullptr, kNone, "", ""},
    {"slab-01", "2024-03-02T14:30", "IfcSlab", 13, 0, nullptr, kDates, "2024-01-01", "2024-12-31"},
    {"door-01", "2024-03-02T14:30", "IfcDoor", 14, 0, nullptr, kSerials, "100", "149"},
    {"window-01", "2024-03-02T14:30", "IfcWindow", 15, 0, nullptr, kNone, "", ""},
};

// wall-01 and window-01 unchanged, wall-02 modified, slab-01 rebuilt as a roof (the host gave
// its entity a new identifier), door-01 removed, stair-01 added.
const std::vector<DemoElement> kVersion2 = {
    {"wall-01", "2024-03-01T09:00", "IfcWall", 11, 0, nullptr, kSerials, "100", "199"},
    {"wall-02", "2024-04-10T08:15", "IfcWall", 12, 0, nullptr, kNone, "", ""},
    {"slab-01", "2024-04-12T16:45", "IfcRoof", 17, 13, "IfcSlab", kDates, "2024-01-01", "2025-06-30"},
    {"window-01", "2024-03-02T14:30", "IfcWindow", 15, 0, nullptr, kNone, "", ""},
    {"stair-01", "2024-04-12T16:45", "IfcStair", 16, 0, nullptr, kSerials, "150", "199"},
};

}  // namespace

const std::vector<DemoElement>& DemoModel(int version) { return version == 1 ? kVersion1 : kVersion2; }

}  // namespace velmora_tool
