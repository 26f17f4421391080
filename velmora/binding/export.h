// SPDX-License-Identifier: Apache-2.0
// Export macro of the module: VELMORA_API marks its public surface (IID globals, exported
// classes, C-linkage functions); everything else in libVelmora stays hidden.
#ifndef VELMORA_BINDING_EXPORT_H_
#define VELMORA_BINDING_EXPORT_H_

#if defined(_WIN32)
#if defined(VELMORA_BUILDING)
#define VELMORA_API __declspec(dllexport)
#else
#define VELMORA_API __declspec(dllimport)
#endif
#else
/// Marks a name that the module exports.
#define VELMORA_API __attribute__((visibility("default")))
#endif

#endif  // VELMORA_BINDING_EXPORT_H_
