// SPDX-License-Identifier: Apache-2.0
// SHA-256 of a text: what the table files' short side names and lock positions are made from,
// so that no two names share them.
#ifndef VELMORA_VERSIONING_RECORDS_SHA256_H_
#define VELMORA_VERSIONING_RECORDS_SHA256_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {
namespace versioning {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view text);

// The first bytes of digest as lower-case hexadecimal digits, two per byte.
std::string HexPrefix(const Sha256Digest& digest, std::size_t bytes);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_SHA256_H_
