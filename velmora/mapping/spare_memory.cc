// SPDX-License-Identifier: Apache-2.0
// SpareMemory: a bounded list of pieces under a lock, searched by size and release function.
#include "velmora/mapping/internal/spare_memory.h"

#include <thread>

namespace velmora {
namespace mapping {

class SpareMemory::Guard {
 public:
  explicit Guard(std::atomic<bool>& locked) : locked_(locked) {
    while (locked_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  ~Guard() { locked_.store(false, std::memory_order_release); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::atomic<bool>& locked_;
};

namespace {

// Initialised as a constant, before any code of the module runs, so that no table can find it
// unmade; its destructor runs when the module is unloaded or the process ends, and frees what it
// holds, which would otherwise stay allocated in a host that unloads the module.
SpareMemory processSpare(SpareMemory::kProcessBytes);

}  // namespace

SpareMemory::~SpareMemory() {
  const Guard guard(locked_);
  for (std::size_t i = 0; i < count_; ++i) pieces_[i].release(pieces_[i].memory);
  count_ = 0;
  heldBytes_ = 0;
  // A table that goes later (during the process's exit, after this object) keeps nothing here.
  mostBytes_ = 0;
}

SpareMemory& SpareMemory::OfProcess() { return processSpare; }

void* SpareMemory::Take(std::size_t bytes, Release release, std::size_t rank) {
  const Guard guard(locked_);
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
    const Guard guard(locked_);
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
  const Guard guard(locked_);
  return heldBytes_;
}

}  // namespace mapping
}  // namespace velmora
