// SPDX-License-Identifier: Apache-2.0
// Velmora: the whole public surface in one header, platform types included.
//
// Using the module: the exchange interfaces and their handles (velmora/interfaces/), the
// services (ORVDXApplicativeDataMapping, ORVMOVRVersioningMapping, ORVDataExchangeReport, the
// effectivity elements, the property adapters) and the texts shared with the host, each declared
// beside the service that uses it.
//
// Implementing its interfaces in a module of your own (a report component, an element class
// derived from an adapter): velmora/binding/implement.h shows how, in about twenty lines:
//
//   class MyReport : public ORVImplements<MyReport, ORVIExchangeReport> {
//     VELMORA_CLASS_IDENTITY(MyReport, "MyConverters")
//     HRESULT Operation1(const ORVUnicodeString& message) override;                      // a message
//     HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) override;  // a status
//   };
//   ORVRegisterComponent<MyReport>(ORVReportComponentName);  // before the report's first GetInstance
#ifndef VELMORA_VELMORA_H_
#define VELMORA_VELMORA_H_

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/components.h"
#include "velmora/platform/runtime/exit_callback.h"
#include "velmora/platform/runtime/list_values.h"
#include "velmora/platform/runtime/meta_class.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_guard.h"
#include "velmora/platform/runtime/om_module.h"
#include "velmora/platform/system/collections.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/environment.h"
#include "velmora/platform/system/files.h"
#include "velmora/platform/system/guid_text.h"
#include "velmora/platform/system/hash_table.h"
#include "velmora/platform/system/simple_hash_table.h"
#include "velmora/platform/system/unicode_string.h"

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/binding/implement.h"
#include "velmora/binding/interface_handle.h"
#include "velmora/binding/interface_pattern.h"
#include "velmora/binding/module_marker.h"
#include "velmora/binding/tie.h"

#include "velmora/effectivity/condition_effectivity_element.h"
#include "velmora/effectivity/date_interval_effectivity_element.h"
#include "velmora/effectivity/effectivity_element_adapter.h"
#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/effectivity/serial_effectivity_element.h"
#include "velmora/effectivity/variability_effectivity_element.h"
#include "velmora/interfaces/effectivity_types.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/interfaces/handle_list.h"
#include "velmora/interfaces/handle_lists.h"
#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/located_element.h"
#include "velmora/mapping/located_element_table.h"
#include "velmora/versioning/versioning_exchange.h"
#include "velmora/versioning/versioning_mapping.h"

#include "velmora/adapters/exchange_adapter_for_material_id.h"
#include "velmora/adapters/exchange_id_property_adapter.h"
#include "velmora/report/data_exchange_report.h"

#include "velmora/version.h"

#endif  // VELMORA_VELMORA_H_
