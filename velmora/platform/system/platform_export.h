// SPDX-License-Identifier: Apache-2.0
// Export macro of the platform stand-in library: the host's object-model runtime and system
// services. Everything the platform offers its users carries ORV_PLATFORM_API; the rest stays
// hidden in the shared library.
#ifndef VELMORA_PLATFORM_SYSTEM_PLATFORM_EXPORT_H_
#define VELMORA_PLATFORM_SYSTEM_PLATFORM_EXPORT_H_

#if defined(_WIN32)
#if defined(ORV_PLATFORM_BUILDING)
#define ORV_PLATFORM_API __declspec(dllexport)
#else
#define ORV_PLATFORM_API __declspec(dllimport)
#endif
#else
/// Marks a name that the platform library exports.
#define ORV_PLATFORM_API __attribute__((visibility("default")))
#endif

#endif  // VELMORA_PLATFORM_SYSTEM_PLATFORM_EXPORT_H_
