// Start-up of the module: the module object built from the registration list, then the two
// load-time flags, in this order (the order of the static initialisers below); and the internal
// marker export.
#include <cstdint>

#include "velmora/binding/export.h"
#include "velmora/binding/internal/load_flags.h"
#include "velmora/binding/module_marker.h"
#include "velmora/binding/internal/module_object.h"
#include "velmora/platform/environment.h"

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

ORVOMModuleInfo RegistrationListRange() {
  return ORVOMModuleInfo{&registrationList[0], &registrationList[registrationListSize - 1]};
}

}  // namespace

ORVOMModule ModuleObject(RegistrationListRange());

namespace {
const unsigned char genericNaming = ORVGetEnv("ORVDXSTEPPemraGenericNaming") != nullptr ? 1 : 0;
const std::int32_t lifecycleWithShapeRep = ORVGetEnv("ORVDX_LifecycleWithShapeRep") != nullptr ? 1 : 0;
}  // namespace

unsigned char GenericNamingFlag() { return genericNaming; }
std::int32_t LifecycleWithShapeRepFlag() { return lifecycleWithShapeRep; }

}  // namespace binding
}  // namespace velmora

// Tells the host that this library is a module of the platform.
extern "C" VELMORA_API int ORVModuleMarker_Velmora() { return 1; }
