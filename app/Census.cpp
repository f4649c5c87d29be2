/*
 * Gathers counts from the world's services and the event dispatcher and writes them as a single
 * trace record; a service the world lacks counts as 0.
 */
#include "app/Census.h"

#include <unistd.h>

#include <cstdio>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventUtil.h"

namespace {

// The second number in statm is the resident page count, turned into kilobytes by the page size:
// 1000 pages of 4096 bytes give 4000. A file that cannot be opened or parsed gives 0.
long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void TraceCensus(engine::World& world) {
  auto* tweens = world.GetService<engine::TweenManager>();
  auto* routines = world.GetService<engine::RoutineScheduler>();
  world.run()
      .trace()
      .Record("census")
      .Int("objects", static_cast<int64_t>(world.objectCount()))
      .Int("subscriptions", static_cast<int64_t>(EventUtil::dispatcher().SubscriptionCount()))
      .Int("tweens", tweens ? static_cast<int64_t>(tweens->activeCount()) : 0)
      .Int("routines", routines ? static_cast<int64_t>(routines->runningCount()) : 0)
      .Int("rssKb", ResidentKb());
}
