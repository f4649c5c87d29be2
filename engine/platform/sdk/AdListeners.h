#pragma once
#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/platform/sdk/AdNetwork.h"

namespace engine {

/// The listeners of one ad network. An event is handed to each under the set's lock, so once
/// Remove has returned the removed listener is called no more, from any thread.
class AdListeners {
 public:
  void Add(AdNetworkListener* l) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(list_.begin(), list_.end(), l) == list_.end()) list_.push_back(l);
  }
  void Remove(AdNetworkListener* l) {
    std::lock_guard<std::mutex> lock(mutex_);
    list_.erase(std::remove(list_.begin(), list_.end(), l), list_.end());
  }
  template <typename Fn>
  void Each(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (AdNetworkListener* l : list_) fn(*l);
  }

 private:
  std::mutex mutex_;
  std::vector<AdNetworkListener*> list_;
};

}  // namespace engine
