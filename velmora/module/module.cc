// SPDX-License-Identifier: Apache-2.0
// Start-up of the module: the module object built from the registration list, then the two
// load-time flags sampled and handed to the services that read them, in this order (the order of
// the static initialisers below), and the versioning table's failure messages sent on to the
// exchange report; and the internal marker export.
#include <array>
#include <cstddef>
#include <cstdint>

#include "velmora/adapters/exchange_id_property_adapter.h"
#include "velmora/adapters/private/generic_naming_flag.h"
#include "velmora/binding/export.h"
#include "velmora/binding/module_marker.h"
#include "velmora/module/interface_registrations.h"
#include "velmora/module/module_object.h"
#include "velmora/module/tie_registrations.h"
#include "velmora/platform/system/environment.h"
#include "velmora/report/data_exchange_report.h"
#include "velmora/versioning/private/exchange_results.h"
#include "velmora/versioning/private/lifecycle_flag.h"
#include "velmora/versioning/versioning_mapping.h"

namespace velmora {
namespace module {

namespace {

// The registration list: a null entry, the functions of places 1 to 67, a null entry. The
// interfaces take the places the catalogue gives them; the ties of the effectivity elements take
// places 7 to 10, in the order of their list. The runtime walks [begin, end) and skips null
// entries.
constexpr int kPlaces = 67;
constexpr int kFirstTiePlace = 7;

struct PlacedFunction {
  int place;
  ORVRegistrationFunction function;
};

#define VELMORA_INTERFACE(place, I, ...) {place, &Register_##I},
constexpr PlacedFunction interfaceFunctions[] = {
#include "velmora/interfaces/interface_catalogue.def"
};
#undef VELMORA_INTERFACE

#define VELMORA_TIE(C) &RegisterTie_##C,
constexpr ORVRegistrationFunction tieFunctions[] = {
#include "velmora/effectivity/effectivity_element_ties.def"
};
#undef VELMORA_TIE

constexpr std::size_t kInterfaces = sizeof(interfaceFunctions) / sizeof(interfaceFunctions[0]);
constexpr std::size_t kTies = sizeof(tieFunctions) / sizeof(tieFunctions[0]);

using RegistrationList = std::array<ORVRegistrationFunction, kPlaces + 2>;

// How many functions claim each place; index 0 counts the places outside 1 to 67.
constexpr std::array<int, kPlaces + 1> PlaceClaims() {
  std::array<int, kPlaces + 1> claims{};
  const auto claim = [&claims](int place) { ++claims[place >= 1 && place <= kPlaces ? place : 0]; };
  for (std::size_t tie = 0; tie < kTies; ++tie) claim(kFirstTiePlace + static_cast<int>(tie));
  for (std::size_t index = 0; index < kInterfaces; ++index) claim(interfaceFunctions[index].place);
  return claims;
}

constexpr bool EveryPlaceClaimedOnce() {
  const std::array<int, kPlaces + 1> claims = PlaceClaims();
  for (int place = 1; place <= kPlaces; ++place) {
    if (claims[static_cast<std::size_t>(place)] != 1) return false;
  }
  return claims[0] == 0;
}

static_assert(kInterfaces == 63 && kTies == 4, "the registration list holds 63 interfaces and 4 ties");
static_assert(EveryPlaceClaimedOnce(), "every place from 1 to 67 holds exactly one function");

// The list in place order, its first and last entries null.
constexpr RegistrationList PlaceOrder() {
  RegistrationList list{};
  for (std::size_t tie = 0; tie < kTies; ++tie) list[kFirstTiePlace + tie] = tieFunctions[tie];
  for (std::size_t index = 0; index < kInterfaces; ++index) {
    list[static_cast<std::size_t>(interfaceFunctions[index].place)] = interfaceFunctions[index].function;
  }
  return list;
}

constexpr RegistrationList registrationList = PlaceOrder();

ORVOMModuleInfo RegistrationListRange() { return ORVOMModuleInfo{&registrationList.front(), &registrationList.back()}; }

}  // namespace

ORVOMModule ModuleObject(RegistrationListRange());

namespace {

// Where the versioning table's failed reads and closes send their message: the exchange report,
// when the front has a report component. The front is made at the first failure, by then the
// host has registered its components.
void ReportVersioningFailure(const char* message) {
  ORVDataExchangeReport* report = ORVDataExchangeReport::GetInstance();
  if (report->HasReportComponent()) static_cast<void>(report->PutMessageInReport(message));
}

// The load-time flags, sampled once after the module object is built: first the generic naming
// flag, then the lifecycle flag. The services only read them. Then what the versioning table
// hands up to the report.
struct LoadFlags {
  LoadFlags() {
    adapters::SetGenericNamingFlag(ORVGetEnv(ORVEnvGenericNaming) != nullptr ? 1 : 0);
    versioning::SetLifecycleWithShapeRepFlag(ORVGetEnv(ORVEnvLifecycleWithShapeRep) != nullptr ? 1 : 0);
    versioning::SetFailureSink(&ReportVersioningFailure);
  }
};
const LoadFlags loadFlags;

}  // namespace

}  // namespace module
}  // namespace velmora

// Tells the host that this library is a module of the platform.
extern "C" VELMORA_API int ORVModuleMarker_Velmora() { return 1; }
