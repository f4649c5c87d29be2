// Cost of one vibration request through the Android bridge on the desktop: a new tool object,
// the activity read, the call and the trace line (written to /dev/null), as while the user aims.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/run/RunContext.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"
#include "game/services/Vibrator.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_SetVibrator(benchmark::State& state) {
  RegisterGameTypes();
  engine::RunContext run;
  engine::RunScope bound(run);
  run.SetAndroid(std::make_unique<engine::DesktopAndroidBridge>());
  run.trace().Open("/dev/null");
  Vibrator::SetVibrator();
  long before = hbtest::AllocationCount();
  for (auto _ : state) Vibrator::SetVibrator();
  state.counters["allocs/call"] =
      static_cast<double>(hbtest::AllocationCount() - before) / state.iterations();
  run.trace().Close();
}
BENCHMARK(BM_SetVibrator);

}  // namespace
