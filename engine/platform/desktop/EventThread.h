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
///
/// Stepped, the events still run on this thread, but only while someone waits in Drain: a run
/// that must replay drains it between two frames, so every event reaches the game at a frame the
/// run decides instead of whenever the thread gets to it.
class EventThread {
 public:
  EventThread() = default;
  ~EventThread();
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  void Post(std::function<void()> event);
  /// Waits until every event posted so far has run (tests, and a stand-in going away); a
  /// stepped thread is stepped.
  void Drain();
  /// Events wait for Step from now on (or no longer: those waiting run at once).
  void SetStepped(bool stepped);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> events_;
  bool busy_ = false;
  bool stopping_ = false;
  bool stepped_ = false;
  int open_ = 0;  // callers inside Drain: a stepped thread runs its events meanwhile
  std::thread thread_;
};

}  // namespace engine
