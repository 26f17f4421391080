// SPDX-License-Identifier: Apache-2.0
// IFC GlobalIds: a 128-bit identifier written as 22 characters of the IFC base-64 alphabet.
#ifndef EXAMPLES_IFC_REEXPORT_GLOBAL_ID_H_
#define EXAMPLES_IFC_REEXPORT_GLOBAL_ID_H_

#include <array>
#include <cstdint>
#include <random>
#include <string>

// Makes new GlobalIds. A converter draws the 128 bits from a random source; this one starts
// from a fixed seed so that the example prints the same identifiers on every run.
class GlobalIdMaker {
 public:
  explicit GlobalIdMaker(std::uint64_t seed) : bits_(seed) {}
  // A new GlobalId.
  std::string Next();

 private:
  std::mt19937_64 bits_;
};

// The 22-character text of 16 bytes: the first byte gives two characters (its top 2 bits, then
// its low 6), each following group of three bytes gives four.
std::string EncodeGlobalId(const std::array<std::uint8_t, 16>& bytes);

// True when text is a GlobalId: 22 characters of "0-9A-Za-z_$", the first of them 0 to 3.
bool IsGlobalId(const std::string& text);

#endif  // EXAMPLES_IFC_REEXPORT_GLOBAL_ID_H_
