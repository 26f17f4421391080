// SPDX-License-Identifier: Apache-2.0
// Unpredictable numbers for the names of new files.
#include <chrono>
#include <cstdint>
#include <random>

#include "velmora/durable_files/durable_files.h"

namespace velmora {
namespace durable_files {

std::uint64_t UnpredictableNumber() {
  try {
    std::random_device source;
    return (static_cast<std::uint64_t>(source()) << 32) ^ source();
  } catch (...) {
    // No random source: the clock and an address still differ from one call and process to the
    // next; exclusive creation keeps a name that is guessed from being used.
    static int here = 0;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return now * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<std::uintptr_t>(&here);
  }
}

}  // namespace durable_files
}  // namespace velmora
