#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// How a desktop SDK stand-in delivers its events: on the thread that runs its pump (the main
/// thread), or on a thread of its own, as some phone SDKs do.
enum class Delivery { MainThread, OwnThread };

/// One delivery thread of a stand-in: events posted to it run there in order. The thread starts
/// at the first post and is joined, after the events already posted, when this goes.
class EventThread {
 public:
  EventThread() = default;
  ~EventThread();
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  void Post(std::function<void()> event);
  /// Waits until every event posted so far has run (tests, and a stand-in going away).
  void Drain();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> events_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
