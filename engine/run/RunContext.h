#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/run/Liveness.h"

namespace engine {

class AdNetwork;
class Analytics;
class AndroidBridge;
class AttributionSdk;
class LogBook;
class PrefStore;
class Random;
class SocialSdk;
class Trace;
class World;

/// Everything one run of the game touches: its trace, its random source, its progress store,
/// its platform services, the liveness of its objects, the state the game keeps for it (the
/// event bus, the singletons) and the world it runs. Nothing of it is shared with another run,
/// so two runs go side by side in one process (threads, tests) and each writes the trace it
/// would write alone.
///
/// A run is used by one thread at a time. The thread running it binds it (RunScope), which is
/// how the few accessors without a world to start from (`ins`, the event bus facade, the log)
/// find it.
///
/// Each service is made on first use with its default (a fresh in-memory store, the desktop
/// stand-ins), unless set before; the accessors are defined beside each service's class.
class RunContext {
 public:
  explicit RunContext(uint64_t seed = 1);
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  Trace& trace();
  Random& random();
  /// The run's log: its recent lines and its errors. Any thread of the run.
  LogBook& log();
  Liveness& liveness() { return *liveness_; }
  uint64_t seed() const { return seed_; }

  PrefStore& prefs();
  void SetPrefs(std::unique_ptr<PrefStore> store);
  AndroidBridge& android();
  void SetAndroid(std::unique_ptr<AndroidBridge> bridge);
  Analytics& analytics();
  void SetAnalytics(std::unique_ptr<Analytics> analytics);
  AdNetwork& ads();
  void SetAds(std::unique_ptr<AdNetwork> network);
  SocialSdk& social();
  void SetSocial(std::unique_ptr<SocialSdk> sdk);
  AttributionSdk& attribution();
  void SetAttribution(std::unique_ptr<AttributionSdk> sdk);

  /// The world this run steps; none before the engine makes it and after it is gone.
  World* world() const { return world_; }
  void SetWorld(World* world) { world_ = world; }

  /// State of type T that the game keeps for this run, made on first use and destroyed with
  /// the run, the latest made first. T is default-constructible. Any thread of the run (the
  /// stand-ins' threads reach the main-thread queue this way).
  template <typename T>
  T& Local() {
    static const size_t slot = NewLocalSlot();  // a number for the type, the same in every run
    {
      std::lock_guard<std::mutex> lock(localsLock_);
      if (slot < locals_.size() && locals_[slot]) return *static_cast<T*>(locals_[slot].get());
    }
    // Made outside the lock: T's constructor may reach for another local.
    std::shared_ptr<void> made = std::make_shared<T>();
    std::lock_guard<std::mutex> lock(localsLock_);
    if (slot >= locals_.size()) locals_.resize(slot + 1);
    std::shared_ptr<void>& value = locals_[slot];
    if (!value) {
      value = std::move(made);
      made_.push_back(slot);
    }
    return *static_cast<T*>(value.get());
  }
  /// Destroys the game's state now (latest made first), while the services it talks to exist.
  void ClearLocals();

  /// The run bound to the calling thread: the one its RunScope names, else the thread's own
  /// default run (tests that build worlds without a run of their own).
  static RunContext& Current();

 private:
  friend class RunScope;
  /// Room for a service made in place, so that the first record or draw of a run (which may
  /// fall in a steady frame) allocates nothing.
  template <size_t Size>
  struct InPlace {
    alignas(std::max_align_t) unsigned char bytes[Size];
    void (*destroy)(void*) = nullptr;
    void* get() { return destroy ? bytes : nullptr; }
    void Reset() {
      if (destroy) destroy(bytes);
      destroy = nullptr;
    }
  };

  uint64_t seed_;
  Liveness* liveness_;
  World* world_ = nullptr;
  InPlace<512> trace_;
  InPlace<32> random_;
  InPlace<256> log_;
  std::once_flag logOnce_;
  // Held type-erased: each is made and destroyed by its own library.
  std::shared_ptr<void> prefs_, android_, analytics_, ads_, social_, attribution_;
  static size_t NewLocalSlot();
  std::mutex localsLock_;
  std::vector<std::shared_ptr<void>> locals_;  // by type slot
  std::vector<size_t> made_;                   // slots in the order they were made
};

/// Binds a run to the calling thread for the scope's life, restoring the previous binding.
class RunScope {
 public:
  explicit RunScope(RunContext& run);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  RunContext* previous_;
};

}  // namespace engine
