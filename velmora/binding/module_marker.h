// SPDX-License-Identifier: Apache-2.0
// The module's internal marker: an exported C function that tells the host this library is a
// module of the platform. It returns 1 and does nothing else.
#ifndef VELMORA_BINDING_MODULE_MARKER_H_
#define VELMORA_BINDING_MODULE_MARKER_H_

#include "velmora/binding/export.h"

/// The marker: returns 1.
extern "C" VELMORA_API int ORVModuleMarker_Velmora();

#endif  // VELMORA_BINDING_MODULE_MARKER_H_
