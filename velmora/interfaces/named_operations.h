// SPDX-License-Identifier: Apache-2.0
// The operations of the interfaces whose operations the module implements or calls, by the
// interface's operations macro named in the catalogue. Positions that the module neither
// implements nor calls keep the numbered form `OperationK(void* arguments)`.
#ifndef VELMORA_INTERFACES_NAMED_OPERATIONS_H_
#define VELMORA_INTERFACES_NAMED_OPERATIONS_H_

#include "velmora/interfaces/effectivity_types.h"
#include "velmora/platform/system/unicode_string.h"

class ORVListValORVIExchangeEffectivityElement_var;

// ORVIExchangeEffectivityElement: each query returns S_OK with its out value written, S_FALSE
// when the element holds no value, or E_NOTIMPL when it carries no such data; the out
// parameters are written only for S_OK.
#define VELMORA_OPERATIONS_EFFECTIVITY_ELEMENT(count)                                                           \
  [[nodiscard]] virtual HRESULT GetEffectivityType(EffectivityType& type) = 0;                                  \
  [[nodiscard]] virtual HRESULT GetEffectivityIndication(unsigned char& indication) = 0;                        \
  [[nodiscard]] virtual HRESULT GetEffectivityContext(ORVUnicodeString& context) = 0;                           \
  [[nodiscard]] virtual HRESULT GetEffectivityConditionOperator(ConditionOperator& conditionOperator) = 0;      \
  [[nodiscard]] virtual HRESULT GetEffectivityConditionParameters(                                              \
      ORVListValORVIExchangeEffectivityElement_var& list) = 0;                                                  \
  [[nodiscard]] virtual HRESULT GetDateIntervalEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) = 0; \
  [[nodiscard]] virtual HRESULT GetSerialEffectivity(ORVUnicodeString& start, ORVUnicodeString& end) = 0;       \
  [[nodiscard]] virtual HRESULT GetVariabilityEffectivity(ORVExchangeVariabilityEffectivityInfos& infos) = 0;

// ORVIExchangeIdProperty: the element's unique identifier and version number.
#define VELMORA_OPERATIONS_ID_PROPERTY(count)                                 \
  [[nodiscard]] virtual HRESULT GetElementUniqueId(ORVUnicodeString& id) = 0; \
  [[nodiscard]] virtual HRESULT GetElementVersionNumber(int& version) = 0;

// ORVIExchangeMaterialId: the material's unique identifier.
#define VELMORA_OPERATIONS_MATERIAL_ID(count) virtual HRESULT GetMaterialUniqueId(ORVUnicodeString& id) = 0;

// ORVIExchangeReport: operation 1 receives a message; operation 2 a text, a status (0 to 5) and
// an integer.
#define VELMORA_OPERATIONS_REPORT(count)                                         \
  [[nodiscard]] virtual HRESULT Operation1(const ORVUnicodeString& message) = 0; \
  [[nodiscard]] virtual HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) = 0;

// ORVIExchangeProperty: operation 4 fills a string and operation 7 an integer, both negative on
// failure; the others are numbered.
#define VELMORA_OPERATIONS_PROPERTY(count)                              \
  VELMORA_OPERATION(1)                                                  \
  VELMORA_OPERATION(2)                                                  \
  VELMORA_OPERATION(3)                                                  \
  [[nodiscard]] virtual HRESULT Operation4(ORVUnicodeString& text) = 0; \
  VELMORA_OPERATION(5)                                                  \
  VELMORA_OPERATION(6)                                                  \
  [[nodiscard]] virtual HRESULT Operation7(int& number) = 0;            \
  VELMORA_OPERATION(8)                                                  \
  VELMORA_OPERATION(9)                                                  \
  VELMORA_OPERATION(10)

#endif  // VELMORA_INTERFACES_NAMED_OPERATIONS_H_
