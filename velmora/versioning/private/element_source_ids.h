// SPDX-License-Identifier: Apache-2.0
// The SourceIDs of the versioning table's element records for the module's upper layers, which
// cannot read them back out of the string list that GetListOFSourceUIDs fills.
#ifndef VELMORA_VERSIONING_PRIVATE_ELEMENT_SOURCE_IDS_H_
#define VELMORA_VERSIONING_PRIVATE_ELEMENT_SOURCE_IDS_H_

#include <vector>

namespace velmora {
namespace versioning {

class ElementSourceIds {
 public:
  // Appends the SourceID text of every element record, in table order, to ids (each text valid
  // until the table changes): the records GetListOFSourceUIDs lists. False when there is no
  // table. Throws std::bad_alloc when ids cannot grow.
  static bool Collect(std::vector<const char*>& ids);
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_PRIVATE_ELEMENT_SOURCE_IDS_H_
