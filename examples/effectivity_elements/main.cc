// SPDX-License-Identifier: Apache-2.0
// Effectivity elements: the module's four ready-made elements built and filled through their
// setters, handed on in ORVIExchangeEffectivityElement handles, and classified by a reader that
// knows nothing but the interface. A condition classifies itself from its parameters: 4 for
// ranges (dates, serials), 8 for variability data, 12 for both.
#include <cstdio>
#include <string>

#include <velmora/velmora.h>

#include "describe_effectivity.h"

namespace {

// Hands a new element over to an interface handle. The handle holds the element's tie, which
// keeps the element alive, so the creator's own reference is given up at once; the element
// goes when the last handle on it does.
ORVIExchangeEffectivityElement_var Wrap(ORVExchangeEffectivityElementAdapter* element) {
  ORVIExchangeEffectivityElement_var handle(element);
  element->Release();
  return handle;
}

ORVIExchangeEffectivityElement_var ModelYear2027() {
  auto* dates = new ORVExchangeDateIntervalEffectivityElement(1, "model year 2027");
  dates->SetStartDate("2026-09-01");
  dates->SetEndDate("2027-08-31");
  return Wrap(dates);
}

// A serial range open at its end: only the start bound is set.
ORVIExchangeEffectivityElement_var FromSerial1200() {
  auto* serials = new ORVExchangeSerialEffectivityElement(1, "chassis numbers");
  serials->SetStartNumber("SN-001200");
  return Wrap(serials);
}

ORVIExchangeEffectivityElement_var Steering(int option, const char* side, const char* market) {
  auto* variability = new ORVExchangeVariabilityEffectivityElement(1, "market options");
  ORVExchangeVariabilityEffectivityInfos infos;
  infos.Number = option;
  infos.Values.Append(side);
  infos.Values.Append(market);
  infos.Text = "steering";
  variability->SetVariabilityEffectivityInfos(infos);
  return Wrap(variability);
}

ORVIExchangeEffectivityElement_var Condition(ConditionOperator op, ORVIExchangeEffectivityElement_var first,
                                             ORVIExchangeEffectivityElement_var second) {
  auto* condition = new ORVExchangeConditionEffectivityElement(1, "release rule");
  condition->SetConditionOperator(op);
  ORVListValORVIExchangeEffectivityElement_var parameters;
  parameters.Append(first);
  parameters.Append(second);
  // Classifies the condition; a null handle or an element of unknown type would be left out.
  condition->SetConditionParameters(parameters);
  return Wrap(condition);
}

void Print(const char* name, ORVIExchangeEffectivityElement_var element) {
  EffectivityType type = EffectivityUnknown;
  element->GetEffectivityType(type);
  unsigned char indication = 0;
  element->GetEffectivityIndication(indication);
  ORVUnicodeString context;
  element->GetEffectivityContext(context);
  std::printf("%-13s type %2d, indication %d, context \"%s\": %s\n", name, static_cast<int>(type), indication,
              context.ConvertToChar(), DescribeEffectivity(element).c_str());
}

}  // namespace

int main() {
  long objectsBefore = ORVLiveObjectCount();
  {
    ORVIExchangeEffectivityElement_var year = ModelYear2027();
    ORVIExchangeEffectivityElement_var serials = FromSerial1200();
    ORVIExchangeEffectivityElement_var steering = Steering(2, "RHD", "UK");
    ORVIExchangeEffectivityElement_var leftHand = Steering(1, "LHD", "EU");
    ORVIExchangeEffectivityElement_var ranges = Condition(ConditionOperatorAnd, year, serials);
    ORVIExchangeEffectivityElement_var options = Condition(ConditionOperatorOr, steering, leftHand);
    ORVIExchangeEffectivityElement_var release = Condition(ConditionOperatorAnd, ranges, steering);

    Print("year", year);
    Print("serials", serials);
    Print("steering", steering);
    Print("ranges", ranges);
    Print("options", options);
    Print("release", release);

    // A handle on an object that is no effectivity element is null: check before calling.
    ORVBaseUnknown_var other(new ORVBaseUnknown);
    other->Release();
    ORVIExchangeEffectivityElement_var none(other);
    std::printf("%-13s %s\n", "other", DescribeEffectivity(none).c_str());
  }
  // Every element and tie is gone with the last handle.
  long leftOver = ORVLiveObjectCount() - objectsBefore;
  std::printf("objects left: %ld\n", leftOver);
  return leftOver == 0 ? 0 : 1;
}
