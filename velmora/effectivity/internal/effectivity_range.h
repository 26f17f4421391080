// SPDX-License-Identifier: Apache-2.0
// The one rule by which the date-interval and serial elements report their bounds. Private to
// the module.
#ifndef VELMORA_EFFECTIVITY_INTERNAL_EFFECTIVITY_RANGE_H_
#define VELMORA_EFFECTIVITY_INTERNAL_EFFECTIVITY_RANGE_H_

#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace effectivity {

// Writes each non-empty bound of the range to its out parameter and leaves the other as the
// caller had it: S_OK when at least one bound was written, S_FALSE when neither exists.
inline HRESULT ReportRange(const ORVUnicodeString& startBound, const ORVUnicodeString& endBound,
                           ORVUnicodeString& start, ORVUnicodeString& end) {
  HRESULT result = S_FALSE;
  if (startBound.GetLengthInChar() > 0) {
    start = startBound;
    result = S_OK;
  }
  if (endBound.GetLengthInChar() > 0) {
    end = endBound;
    return S_OK;
  }
  return result;
}

}  // namespace effectivity
}  // namespace velmora

#endif  // VELMORA_EFFECTIVITY_INTERNAL_EFFECTIVITY_RANGE_H_
