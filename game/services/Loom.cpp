#include "game/services/Loom.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/run/RunContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "game/services/WorkerPool.h"

namespace Common {
namespace {

// The queue of one run (the run bound to the calling thread).
struct Queue {
  // Guards which component is the queue, so that no thread appends to a component that the
  // main thread is taking down. Held only to look the component up and append.
  std::mutex currentLock;
  Loom* current = nullptr;
  bool initialized = false;
  Loom* made = nullptr;  // the component Initialize made, disabled or not
  // The thread the queue was first made on: the main thread. Other threads never make it.
  std::thread::id mainThread;
};

Queue& RunQueue() { return engine::RunContext::Current().Local<Queue>(); }

WorkerPool& Workers() {
  static WorkerPool pool(static_cast<size_t>(Loom::maxThreads));
  return pool;
}

void Report(const char* where, const char* what) {
  engine::Log::Warn(std::string("Loom: an action failed ") + where + ": " + what);
}

}  // namespace

Loom* Loom::Current() {
  Queue& q = RunQueue();
  Initialize();
  std::lock_guard<std::mutex> lock(q.currentLock);
  return q.current;
}

void Loom::Initialize() {
  Queue& q = RunQueue();
  engine::World* world = nullptr;
  {
    std::lock_guard<std::mutex> lock(q.currentLock);
    if (q.initialized) return;
    // Other threads stop here, before they read any scene state.
    if (q.mainThread != std::thread::id() && q.mainThread != std::this_thread::get_id()) return;
    world = engine::World::current();
    if (!world || world->quitting()) return;
    q.mainThread = std::this_thread::get_id();
    q.initialized = true;
  }
  engine::GameObject* go = world->CreateObject("Loom");
  go->SetPersistent(true);
  Loom* loom = go->AddComponent<Loom>();
  loom->mainThread_ = std::this_thread::get_id();
  loom->clock_.store(world->time().time);
  std::lock_guard<std::mutex> lock(q.currentLock);
  q.current = loom;
  q.made = loom;
}

void Loom::QueueOnMainThread(Action action) {
  Queue& q = RunQueue();
  bool missing;
  {
    std::lock_guard<std::mutex> lock(q.currentLock);
    missing = q.current == nullptr;
  }
  // Creates the queue on the main thread only; from another thread, with no queue, the
  // action is dropped.
  if (missing) Initialize();
  QueueOnMainThread(std::move(action), 0.0f);
}

void Loom::QueueOnMainThread(Action action, float time) {
  Queue& q = RunQueue();
  std::lock_guard<std::mutex> lock(q.currentLock);
  Loom* loom = q.current;
  if (!loom) return;  // dropped: no queue, or it was disabled
  if (std::fabs(time) > 0.0001f) {
    const double due = loom->Now() + static_cast<double>(time);
    std::lock_guard<std::mutex> listLock(loom->delayedLock_);
    loom->_delayed.push_back({due, std::move(action)});
  } else {
    std::lock_guard<std::mutex> listLock(loom->actionsLock_);
    loom->_actions.push_back(std::move(action));
  }
}

double Loom::Now() const {
  if (std::this_thread::get_id() == mainThread_) return world()->time().time;
  return clock_.load();
}

void Loom::Update() {
  const double now = world()->time().time;
  clock_.store(now);
  {
    std::lock_guard<std::mutex> lock(actionsLock_);
    _currentActions.clear();
    // Swapping keeps both vectors' capacity: no allocation once they have grown.
    _currentActions.swap(_actions);
  }
  try {
    for (const Action& a : _currentActions) a();
  } catch (const std::exception& e) {
    Report("on the main thread", e.what());
    _currentActions.clear();
    return;  // the rest of the batch is discarded; delayed items stay queued
  }
  _currentActions.clear();
  {
    std::lock_guard<std::mutex> lock(delayedLock_);
    _currentDelayed.clear();
    // Due items leave in list order; the rest keep theirs.
    size_t kept = 0;
    for (size_t i = 0; i < _delayed.size(); ++i) {
      if (_delayed[i].time <= now) {
        _currentDelayed.push_back(std::move(_delayed[i]));
      } else {
        if (kept != i) _delayed[kept] = std::move(_delayed[i]);
        ++kept;
      }
    }
    _delayed.resize(kept);
  }
  try {
    for (const DelayedQueueItem& item : _currentDelayed) item.action();
  } catch (const std::exception& e) {
    Report("on the main thread", e.what());
  }
  _currentDelayed.clear();
}

void Loom::OnDisable() {
  Queue& q = RunQueue();
  std::lock_guard<std::mutex> lock(q.currentLock);
  // Disabled for good: later actions are dropped for the rest of the run.
  if (q.current == this) q.current = nullptr;
}

void Loom::OnDestroy() {
  Queue& q = RunQueue();
  std::lock_guard<std::mutex> lock(q.currentLock);
  if (q.current == this) q.current = nullptr;
  // The queue object survives scene loads, so it goes only with its world: the run is over,
  // and a later run in the same process (tests) may set up its own queue.
  if (q.made == this) {
    q.made = nullptr;
    q.initialized = false;
  }
}

void Loom::RunAsync(Action a) {
  Initialize();
  // A plain read, as the limit is approximate under contention anyway.
  while (numThreads.load() >= maxThreads) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ++numThreads;
  Workers().Post([a = std::move(a)] { RunAction(a); });
}

void Loom::RunAction(const Action& action) {
  try {
    action();
  } catch (...) {
    // Worker failures are swallowed.
  }
  --numThreads;
}

}  // namespace Common
