#include "game/services/WorkerPool.h"

#include <utility>

#include "engine/run/RunContext.h"

WorkerPool::WorkerPool(size_t threads) {
  threads_.reserve(threads);
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Post(std::function<void()> job) {
  // A job works for the run of the thread that hands it over: its log lines go there.
  engine::RunContext* run = &engine::RunContext::Current();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back([run, job = std::move(job)] {
      engine::RunScope bound(*run);
      job();
    });
  }
  ready_.notify_one();
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to run
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}
