// SPDX-License-Identifier: Apache-2.0
// SpareMemory: a bounded list of pieces under a lock, searched by size and release function.
#include "velmora/mapping/internal/spare_memory.h"

namespace velmora {
namespace mapping {

SpareMemory::~SpareMemory() {
  for (std::size_t i = 0; i < count_; ++i) pieces_[i].release(pieces_[i].memory);
}

SpareMemory& SpareMemory::OfProcess() {
  static SpareMemory* const spare = new SpareMemory(kProcessBytes);
  return *spare;
}

void* SpareMemory::Take(std::size_t bytes, Release release, std::size_t rank) {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < count_; ++i) {
    if (pieces_[i].Is(bytes, release, rank)) {
      void* const memory = pieces_[i].memory;
      pieces_[i] = pieces_[--count_];
      heldBytes_ -= bytes;
      return memory;
    }
  }
  return nullptr;
}

void SpareMemory::Give(void* memory, std::size_t bytes, Release release, std::size_t rank) {
  if (memory == nullptr) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    bool held = false;
    for (std::size_t i = 0; i < count_ && !held; ++i) held = pieces_[i].Is(bytes, release, rank);
    if (!held && count_ < kMostPieces && bytes <= mostBytes_ - heldBytes_) {
      pieces_[count_++] = Piece{memory, bytes, release, rank};
      heldBytes_ += bytes;
      return;
    }
  }
  release(memory);
}

std::size_t SpareMemory::HeldBytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return heldBytes_;
}

}  // namespace mapping
}  // namespace velmora
