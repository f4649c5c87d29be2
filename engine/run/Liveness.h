#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// The generation of every object slot of one run, so that weak references can tell a
/// destroyed object from a live one. One thread at a time: the thread running the run.
class Liveness {
 public:
  /// A table for a new run: a recycled one when a finished run left one with nothing alive
  /// (its slots' generations keep counting, so references from the old run still read none).
  static Liveness* Acquire();
  /// Gives the table back once its run has ended.
  static void Release(Liveness* table);

  /// A slot for a new object; returns its generation (never 0) and sets `index`.
  uint32_t Claim(uint32_t& index);
  /// The object in `index` is gone: every reference to it now reads none.
  void Free(uint32_t index);
  bool IsAlive(uint32_t index, uint32_t generation) const {
    return generation != 0 && index < generations_.size() && generations_[index] == generation;
  }
  /// Objects claimed and not yet freed.
  size_t alive() const { return alive_; }

 private:
  Liveness() = default;
  std::vector<uint32_t> generations_{0};  // slot 0 is never used
  std::vector<uint32_t> freeSlots_;
  size_t alive_ = 0;
};

}  // namespace engine
