/*
 * Finds the current run's bus and points it at that run's trace on every access.
 */
#include "game/core/EventUtil.h"

#include "engine/run/RunContext.h"
#include "engine/trace/Trace.h"

EventDispatcher& EventUtil::dispatcher() {
  engine::RunContext& run = engine::RunContext::Current();
  EventDispatcher& bus = run.Local<EventDispatcher>();
  bus.trace = &run.trace();
  return bus;
}
