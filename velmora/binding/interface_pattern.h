// SPDX-License-Identifier: Apache-2.0
// The binding of one exchange interface, written once and stamped out for each line of the
// interface catalogue: the abstract class with its identity members, its exported IID, and its
// handle class (one line over ORVInterfaceVar, velmora/binding/interface_handle.h). The members
// are defined in the module, each forwarding to a template of the binding: the meta-object is
// built once through ORVMetaObjectCache, and MetaObject() is then one acquire load.
//
// Operations: an interface's own operations follow the base's 16. Where the module gives them
// names they are declared by the interface's own operations macro; every other operation is
// declared as `HRESULT OperationK(void* arguments)`, K counting from 1 in slot order, whose
// argument block is agreed between the module that implements the interface and its callers.
#ifndef VELMORA_BINDING_INTERFACE_PATTERN_H_
#define VELMORA_BINDING_INTERFACE_PATTERN_H_

#include "velmora/binding/export.h"
#include "velmora/binding/interface_handle.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/meta_class.h"

// The abstract interface class I: derives from ORVBaseUnknown alone, adds no data. Its IID has C
// linkage, so that a program of any compiler finds it by its plain name.
#define VELMORA_DECLARE_INTERFACE_CLASS(I, OPERATIONS) \
  extern "C" VELMORA_API const GUID IID_##I;           \
  class VELMORA_API I : public ORVBaseUnknown {        \
   public:                                             \
    /* The interface identifier; builds nothing. */    \
    static const GUID& ClassId();                      \
    /* Name and meta-object; built on first use. */    \
    static const char* ClassName();                    \
    static ORVMetaClass* MetaObject();                 \
    I();                                               \
    I(const I& other);                                 \
    I(I&& other);                                      \
    ~I() override;                                     \
    I& operator=(const I& other);                      \
    I& operator=(I&& other);                           \
    OPERATIONS                                         \
  };

/// The catalogue's handle column: WITH_HANDLE declares I_var, NO_HANDLE declares nothing.
///@{
#define VELMORA_DECLARE_HANDLE_WITH_HANDLE(I) VELMORA_DECLARE_HANDLE_CLASS(I)
#define VELMORA_DECLARE_HANDLE_NO_HANDLE(I)
///@}

///@{
// Pure operations declared by number.
#define VELMORA_OPERATION(K) [[nodiscard]] virtual HRESULT Operation##K(void* arguments) = 0;
#define VELMORA_OPERATIONS_1 VELMORA_OPERATION(1)
#define VELMORA_OPERATIONS_2 VELMORA_OPERATIONS_1 VELMORA_OPERATION(2)
#define VELMORA_OPERATIONS_3 VELMORA_OPERATIONS_2 VELMORA_OPERATION(3)
#define VELMORA_OPERATIONS_4 VELMORA_OPERATIONS_3 VELMORA_OPERATION(4)
#define VELMORA_OPERATIONS_5 VELMORA_OPERATIONS_4 VELMORA_OPERATION(5)
#define VELMORA_OPERATIONS_6 VELMORA_OPERATIONS_5 VELMORA_OPERATION(6)
#define VELMORA_OPERATIONS_7 VELMORA_OPERATIONS_6 VELMORA_OPERATION(7)
#define VELMORA_OPERATIONS_8 VELMORA_OPERATIONS_7 VELMORA_OPERATION(8)
#define VELMORA_OPERATIONS_9 VELMORA_OPERATIONS_8 VELMORA_OPERATION(9)
#define VELMORA_OPERATIONS_10 VELMORA_OPERATIONS_9 VELMORA_OPERATION(10)
#define VELMORA_OPERATIONS_11 VELMORA_OPERATIONS_10 VELMORA_OPERATION(11)
#define VELMORA_OPERATIONS_12 VELMORA_OPERATIONS_11 VELMORA_OPERATION(12)
#define VELMORA_OPERATIONS_13 VELMORA_OPERATIONS_12 VELMORA_OPERATION(13)
#define VELMORA_OPERATIONS_14 VELMORA_OPERATIONS_13 VELMORA_OPERATION(14)
#define VELMORA_OPERATIONS_15 VELMORA_OPERATIONS_14 VELMORA_OPERATION(15)
#define VELMORA_OPERATIONS_16 VELMORA_OPERATIONS_15 VELMORA_OPERATION(16)
#define VELMORA_OPERATIONS_17 VELMORA_OPERATIONS_16 VELMORA_OPERATION(17)
#define VELMORA_OPERATIONS_18 VELMORA_OPERATIONS_17 VELMORA_OPERATION(18)
#define VELMORA_OPERATIONS_19 VELMORA_OPERATIONS_18 VELMORA_OPERATION(19)
#define VELMORA_OPERATIONS_20 VELMORA_OPERATIONS_19 VELMORA_OPERATION(20)
#define VELMORA_OPERATIONS_21 VELMORA_OPERATIONS_20 VELMORA_OPERATION(21)
#define VELMORA_OPERATIONS_22 VELMORA_OPERATIONS_21 VELMORA_OPERATION(22)
#define VELMORA_OPERATIONS_23 VELMORA_OPERATIONS_22 VELMORA_OPERATION(23)
#define VELMORA_OPERATIONS_24 VELMORA_OPERATIONS_23 VELMORA_OPERATION(24)
#define VELMORA_OPERATIONS_25 VELMORA_OPERATIONS_24 VELMORA_OPERATION(25)
#define VELMORA_OPERATIONS_26 VELMORA_OPERATIONS_25 VELMORA_OPERATION(26)
///@}

// Selects an interface's operations from its catalogue columns: NUMBERED declares `count`
// numbered operations; any other name selects that interface's own operations macro.
#define VELMORA_SELECT_OPERATIONS(kind, count) VELMORA_OPERATIONS_##kind(count)
/// The operations of a NUMBERED interface: `count` numbered operations.
#define VELMORA_OPERATIONS_NUMBERED(count) VELMORA_OPERATIONS_##count

#endif  // VELMORA_BINDING_INTERFACE_PATTERN_H_
