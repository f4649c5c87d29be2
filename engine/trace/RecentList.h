#pragma once
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace engine {

/// The last `capacity` entries of a record kept for as long as the game runs (what the log
/// said, what a stand-in was asked), oldest first: a session of any length holds no more, while
/// `total()` still counts every entry.
template <typename T>
class RecentList {
 public:
  explicit RecentList(size_t capacity) : capacity_(capacity) {}

  void push_back(T entry) {
    if (entries_.size() >= capacity_) entries_.pop_front();
    entries_.push_back(std::move(entry));
    ++total_;
  }
  void clear() { entries_.clear(); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const T& back() const { return entries_.back(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  /// Every entry ever pushed, the dropped ones included.
  size_t total() const { return total_; }
  std::vector<T> ToVector() const { return {entries_.begin(), entries_.end()}; }

 private:
  size_t capacity_;
  std::deque<T> entries_;
  size_t total_ = 0;
};

}  // namespace engine
