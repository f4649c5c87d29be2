#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/scene/Component.h"

namespace Common {

/// The main-thread queue: any thread hands it actions, and its per-frame update runs them on
/// the main thread. Actions queued before the queue exists, or after its component was
/// disabled, are dropped without notice.
class Loom : public engine::Component {
 public:
  using Action = std::function<void()>;

  /// A delayed action: due once the game clock reaches `time`. [Units: s of game time]
  struct DelayedQueueItem {
    double time = 0.0;
    Action action;
  };

  /// Most worker actions RunAsync lets run at once.
  static inline int maxThreads = 8;
  /// Worker actions running now.
  static inline std::atomic<int> numThreads{0};

  /// Initialize(), then the queue component (none before the first Initialize on the main
  /// thread, and after the component was disabled).
  static Loom* Current();
  /// Creates the persistent object "Loom" with the queue component, once per run, only while a
  /// game runs. The first call of the process must come from the main thread; later calls
  /// from any other thread make nothing.
  static void Initialize();
  /// Runs `action` on the main thread in a coming frame. Any thread.
  static void QueueOnMainThread(Action action);
  /// Runs `action` on the main thread once `time` seconds of game time have passed (a time
  /// within 0.0001 s of 0 means the next frame). Any thread.
  static void QueueOnMainThread(Action action, float time);
  /// Runs `a` on a pooled worker thread, at most about `maxThreads` at once; waits while that
  /// many run. Failures of `a` are swallowed.
  static void RunAsync(Action a);

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "Loom"; }

 private:
  static void RunAction(const Action& action);
  /// The game clock as seen from the calling thread.
  double Now() const;

  std::mutex actionsLock_;
  std::vector<Action> _actions;
  std::mutex delayedLock_;
  std::vector<DelayedQueueItem> _delayed;
  // Main thread only.
  std::vector<DelayedQueueItem> _currentDelayed;
  std::vector<Action> _currentActions;
  // The game clock published for other threads at the start of each drain.
  std::atomic<double> clock_{0.0};
  std::thread::id mainThread_;
};

}  // namespace Common
