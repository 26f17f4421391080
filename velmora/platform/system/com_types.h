// SPDX-License-Identifier: Apache-2.0
// The COM-style base types shared by the runtime, the module and its callers: HRESULT and its
// values, GUID, and the opaque types that appear in the base object's operation table.
// On Windows GUID and the result codes come from the two system headers that define only them
// (<guiddef.h>, <winerror.h>), so that the types are the system's own and a caller that also
// includes <windows.h> sees the same declarations; no header that defines general macros
// (interface, min, max, ...) is pulled in. Elsewhere they are defined here with the same layout, so
// code written against them builds on both.
#ifndef VELMORA_PLATFORM_SYSTEM_COM_TYPES_H_
#define VELMORA_PLATFORM_SYSTEM_COM_TYPES_H_

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <guiddef.h>
#include <winerror.h>

// As <winnt.h> declares it: a 32-bit long on Windows.
#ifndef _HRESULT_DEFINED
#define _HRESULT_DEFINED
typedef long HRESULT;
#endif

// Types named by the base object's dispatch slots, declared as <oaidl.h> declares them; the
// runtime never dereferences them.
struct ITypeInfo;
typedef struct tagDISPPARAMS DISPPARAMS;
typedef struct tagVARIANT VARIANT;
typedef struct tagEXCEPINFO EXCEPINFO;

#else

// 32-bit signed result of every operation that can fail; negative means failure.
typedef std::int32_t HRESULT;

// 128-bit identifier of an interface or a class: a 32-bit, two 16-bit and eight 8-bit fields.
struct GUID {
  /// The first 32 bits.
  std::uint32_t Data1;
  /// The next 16 bits.
  std::uint16_t Data2;
  /// The next 16 bits.
  std::uint16_t Data3;
  /// The last eight bytes, in order.
  std::uint8_t Data4[8];
};
/// An interface identifier.
typedef GUID IID;
/// A class identifier.
typedef GUID CLSID;

/// True when the two identifiers have the same 16 bytes.
inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
/// True when the two identifiers differ in any byte.
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// Types named by the base object's dispatch slots; the runtime never dereferences them.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

/// Success, or a value reported.
#define S_OK (static_cast<HRESULT>(0))
/// Success without a value: nothing found, found but outdated, or refused.
#define S_FALSE (static_cast<HRESULT>(1))
/// Not implemented; the arguments are untouched.
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001))
/// The object does not answer the interface asked for.
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002))
/// Failure.
#define E_FAIL (static_cast<HRESULT>(0x80004005))
/// True for a result that is not a failure (S_OK, S_FALSE).
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
/// True for a failure result (negative).
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

#endif  // _WIN32

static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");
static_assert(sizeof(HRESULT) == 4, "HRESULT must be 32 bits");

// State of a component, passed to ChangeComponentState; the runtime gives it no meaning.
enum ComponentState { ComponentStateUnknown = 0, ComponentStateActive = 1, ComponentStateStopped = 2 };
struct ORVSysChangeComponentStateContext;

#endif  // VELMORA_PLATFORM_SYSTEM_COM_TYPES_H_
