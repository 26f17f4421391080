// SPDX-License-Identifier: Apache-2.0
// Reading any effectivity element through the effectivity element interface alone, as a
// converter that receives elements from another module does.
#ifndef EXAMPLES_EFFECTIVITY_ELEMENTS_DESCRIBE_EFFECTIVITY_H_
#define EXAMPLES_EFFECTIVITY_ELEMENTS_DESCRIBE_EFFECTIVITY_H_

#include <string>

#include <velmora/velmora.h>

// One line telling what the element is and what it holds: its type, then the data of that
// type. Conditions list their parameters, each described in turn, in brackets.
std::string DescribeEffectivity(ORVIExchangeEffectivityElement_var& element);

#endif  // EXAMPLES_EFFECTIVITY_ELEMENTS_DESCRIBE_EFFECTIVITY_H_
