// SPDX-License-Identifier: Apache-2.0
// Prints the class name of the effectivity element interface through the installed headers and
// libraries: proof that the package is usable from outside the build tree.
#include <cstdio>

#include <velmora/velmora.h>

int main() {
  std::printf("%s %s\n", ORVIExchangeEffectivityElement::ClassName(),
              ORVGuidToString(ORVIExchangeEffectivityElement::ClassId()).c_str());
  return 0;
}
