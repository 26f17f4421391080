// SPDX-License-Identifier: Apache-2.0
// TextHash: the module's one hash of text, under which the mapping's and the versioning table's
// indexes keep their records. The module's own rather than the host string's ComputeHashKey, so
// that nothing depends on how the host hashes.
#ifndef VELMORA_HASHING_TEXT_HASH_H_
#define VELMORA_HASHING_TEXT_HASH_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velmora {
namespace hashing {

namespace internal {

constexpr std::uint64_t kFold = 0xFF51AFD7ED558CCDull;

inline std::uint64_t Load8(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

inline std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * kFold;
  return hash ^ (hash >> 32);
}

// The bytes of a text shorter than eight: overlapping loads of what is there, never a load past
// the text.
inline std::uint64_t ShortTail(const char* bytes, std::size_t length) {
  if (length >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + length - 4, 4);
    return static_cast<std::uint64_t>(first) << 32 | last;
  }
  const auto byte = [bytes](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(bytes[i])}; };
  return byte(0) << 16 | byte(length / 2) << 8 | byte(length - 1);
}

}  // namespace internal

// A 32-bit hash of the length bytes at bytes that depends on every byte and on the length; equal
// texts hash the same. Eight bytes a step, in two lanes that do not wait on each other, each step
// a multiply and a fold; the bytes past the last whole word come in one load that overlaps the
// word before, then a final mix. Identifiers are a few to tens of bytes long, and a
// byte-at-a-time hash would cost more than the look-up's memory access.
inline std::uint32_t TextHash(const char* bytes, std::size_t length) {
  using internal::Load8;
  using internal::Mix;
  std::uint64_t first = 0x9E3779B97F4A7C15ull ^ length;
  std::uint64_t second = 0xC2B2AE3D27D4EB4Full;
  std::size_t at = 0;
  for (; at + 16 <= length; at += 16) {
    first = Mix(first, Load8(bytes + at));
    second = Mix(second, Load8(bytes + at + 8));
  }
  if (at + 8 <= length) {
    first = Mix(first, Load8(bytes + at));
    at += 8;
  }
  if (at < length) second = Mix(second, length >= 8 ? Load8(bytes + length - 8) : internal::ShortTail(bytes, length));
  std::uint64_t hash = first ^ (second * 0x9E3779B97F4A7C15ull);
  hash ^= hash >> 29;
  hash *= 0xC4CEB9FE1A85EC53ull;
  hash ^= hash >> 32;
  return static_cast<std::uint32_t>(hash);
}

}  // namespace hashing
}  // namespace velmora

#endif  // VELMORA_HASHING_TEXT_HASH_H_
