#include "engine/run/RunContext.h"

#include <atomic>

namespace engine {
namespace {

thread_local RunContext* tBound = nullptr;

}  // namespace

RunContext::RunContext(uint64_t seed) : seed_(seed), liveness_(Liveness::Acquire()) {}

RunContext::~RunContext() {
  ClearLocals();
  // Services before the store and the trace they write to.
  attribution_.reset();
  social_.reset();
  ads_.reset();
  analytics_.reset();
  android_.reset();
  prefs_.reset();
  random_.Reset();
  log_.Reset();
  trace_.Reset();
  if (tBound == this) tBound = nullptr;
  Liveness::Release(liveness_);
}

size_t RunContext::NewLocalSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

void RunContext::ClearLocals() {
  for (;;) {
    // Moved out first: a destructor may reach for another of the run's locals.
    std::shared_ptr<void> last;
    {
      std::lock_guard<std::mutex> lock(localsLock_);
      if (made_.empty()) return;
      last = std::move(locals_[made_.back()]);
      made_.pop_back();
    }
    last.reset();
  }
}

RunContext& RunContext::Current() {
  if (tBound) return *tBound;
  thread_local RunContext own;
  return own;
}

RunScope::RunScope(RunContext& run) : previous_(tBound) { tBound = &run; }

RunScope::~RunScope() { tBound = previous_; }

}  // namespace engine
