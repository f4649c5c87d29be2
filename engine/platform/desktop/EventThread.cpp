/*
 * Runs posted events one by one on a single worker thread. Posting, draining, stepping and
 * stopping change the shared state under one mutex and signal one condition variable, on which
 * both the worker and the drainers wait.
 */
#include <utility>

#include "engine/platform/desktop/EventThread.h"

#include "engine/run/RunContext.h"

namespace engine {

EventThread::~EventThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void EventThread::Post(std::function<void()> event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
    // The thread works for the run of the thread that starts it: its log lines go there.
    if (!thread_.joinable()) {
      thread_ = std::thread([this, run = &RunContext::Current()] {
        RunScope bound(*run);
        Run();
      });
    }
  }
  changed_.notify_all();
}

void EventThread::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An event that drains its own thread would wait for itself, as busy_ stays true until it
  // returns.
  if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) return;
  ++open_;
  changed_.notify_all();
  // The queue is already empty while the last event still runs, so busy_ must be checked too.
  changed_.wait(lock, [this] { return events_.empty() && !busy_; });
  --open_;
}

void EventThread::SetStepped(bool stepped) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stepped_ = stepped;
  }
  changed_.notify_all();
}

void EventThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock,
                  [this] { return stopping_ || (!events_.empty() && (!stepped_ || open_ > 0)); });
    // An empty queue gets here only when stopping, so events already posted run first, even when
    // stepped.
    if (events_.empty()) return;
    std::function<void()> event = std::move(events_.front());
    events_.pop_front();
    busy_ = true;
    // Unlocked so that the event may itself call Post.
    lock.unlock();
    event();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace engine
