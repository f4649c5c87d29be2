#pragma once
#include <array>
#include <atomic>
#include <mutex>
#include <span>

namespace engine {

/// Entries the program adds at start-up (the game's rigs, figure shapes, sprite shapes) and
/// every run reads afterwards, on any thread and without a lock: an entry is written before the
/// count that shows it. Entries are never removed, so a read span stays valid.
template <typename T, size_t N>
class StartupTable {
 public:
  /// False when the table is full.
  bool Add(const T& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = count_.load(std::memory_order_relaxed);
    if (n == N) return false;
    items_[n] = value;
    count_.store(n + 1, std::memory_order_release);
    return true;
  }

  std::span<const T> items() const {
    return {items_.data(), count_.load(std::memory_order_acquire)};
  }

 private:
  std::mutex mutex_;
  std::array<T, N> items_{};
  std::atomic<size_t> count_{0};
};

}  // namespace engine
