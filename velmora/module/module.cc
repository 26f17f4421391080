// SPDX-License-Identifier: Apache-2.0
// Start-up of the module: the module object built from the registration list, then the two
// load-time flags, in this order (the order of the static initialisers below); and the internal
// marker export.
#include <cstddef>
#include <cstdint>

#include "velmora/binding/exchange_names.h"
#include "velmora/binding/export.h"
#include "velmora/binding/module_marker.h"
#include "velmora/binding/private/load_flags.h"
#include "velmora/binding/private/module_object.h"
#include "velmora/interfaces/private/interface_registrations.h"
#include "velmora/module/tie_registrations.h"
#include "velmora/platform/system/environment.h"

namespace velmora {
namespace binding {

namespace {

// The registration list: a null entry, one function per place, a null entry. The runtime walks
// [begin, end) and skips null entries.
#define VELMORA_INTERFACE(place, I, ...) &Register_##I,
#define VELMORA_TIE(place, C) &RegisterTie_##C,
const ORVRegistrationFunction registrationList[] = {
    nullptr,
#include "velmora/interfaces/interface_catalogue.def"
    nullptr,
};
#undef VELMORA_INTERFACE
#undef VELMORA_TIE

constexpr std::size_t registrationListSize = sizeof(registrationList) / sizeof(registrationList[0]);

// The places written in the catalogue, in the order of its lines: the registration list is in
// place order exactly when they count 1, 2, 3 ... 67.
#define VELMORA_INTERFACE(place, ...) place,
#define VELMORA_TIE(place, C) place,
constexpr int cataloguePlaces[] = {
#include "velmora/interfaces/interface_catalogue.def"
};
#undef VELMORA_INTERFACE
#undef VELMORA_TIE

constexpr bool PlacesCountFromOne() {
  for (std::size_t index = 0; index < sizeof(cataloguePlaces) / sizeof(cataloguePlaces[0]); ++index) {
    if (cataloguePlaces[index] != static_cast<int>(index) + 1) return false;
  }
  return true;
}

static_assert(sizeof(cataloguePlaces) / sizeof(cataloguePlaces[0]) == 67,
              "the catalogue has 63 interface lines and 4 tie lines");
static_assert(PlacesCountFromOne(), "catalogue lines must stand in place order, places 1 to 67");
static_assert(registrationListSize == 69, "the registration list is a null entry, 67 functions, a null entry");

ORVOMModuleInfo RegistrationListRange() {
  return ORVOMModuleInfo{&registrationList[0], &registrationList[registrationListSize - 1]};
}

}  // namespace

ORVOMModule ModuleObject(RegistrationListRange());

namespace {
const unsigned char genericNaming = ORVGetEnv(ORVEnvGenericNaming) != nullptr ? 1 : 0;
const std::int32_t lifecycleWithShapeRep = ORVGetEnv(ORVEnvLifecycleWithShapeRep) != nullptr ? 1 : 0;
}  // namespace

unsigned char GenericNamingFlag() { return genericNaming; }
std::int32_t LifecycleWithShapeRepFlag() { return lifecycleWithShapeRep; }

}  // namespace binding
}  // namespace velmora

// Tells the host that this library is a module of the platform.
extern "C" VELMORA_API int ORVModuleMarker_Velmora() { return 1; }
