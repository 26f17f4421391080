// SPDX-License-Identifier: Apache-2.0
// The texts the module shares with its host and with the converters that use it: the name under
// which the report component is created, the exchange types of the versioning table, and the
// environment variables the module reads.
#ifndef VELMORA_BINDING_EXCHANGE_NAMES_H_
#define VELMORA_BINDING_EXCHANGE_NAMES_H_

// The component that ORVDataExchangeReport asks the runtime for, once, by this name and
// IID_ORVIExchangeReport. A module that supplies the report registers its factory under it:
//   ORVRegisterComponent<MyReport>(ORVReportComponentName);
constexpr char ORVReportComponentName[] = "ORVEExchangeReport";

// Exchange types given to ORVMOVRVersioningMapping::CreateVersioningTable.
///@{
constexpr char ORVExchangeTypeIfc[] = "MOVR_DSP_IFC";
constexpr char ORVExchangeTypeStep[] = "MOVR_DSP_STEP";
///@}

// The directory of the versioning table files, read at each use.
constexpr char ORVEnvTempDirectory[] = "ORVTemp";
// Set when the module is loaded (any value): the versioning writer also persists the linked
// representation records.
constexpr char ORVEnvLifecycleWithShapeRep[] = "ORVDX_LifecycleWithShapeRep";
// Set when the module is loaded (any value): element unique identifiers are joined with "-" in
// place of "#".
constexpr char ORVEnvGenericNaming[] = "ORVDXSTEPPemraGenericNaming";

#endif  // VELMORA_BINDING_EXCHANGE_NAMES_H_
