#pragma once
#include "engine/run/RunContext.h"

namespace engine {

/// A service that belongs to one run (a store, an SDK, a stand-in) and writes to that run's
/// trace. Installing it in a run binds it there; one not installed anywhere (a test's own)
/// serves the run bound to the thread that calls it.
class RunBound {
 public:
  RunContext& run() const { return run_ ? *run_ : RunContext::Current(); }

 protected:
  RunBound() = default;
  RunBound(const RunBound&) = default;
  RunBound& operator=(const RunBound&) = default;
  ~RunBound() = default;

 private:
  friend class RunContext;
  RunContext* run_ = nullptr;
};

}  // namespace engine
