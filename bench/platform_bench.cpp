// Cost of one vibration request through the Android bridge on the desktop: a new tool object,
// the activity read, the call and the trace line (written to /dev/null), as while the user aims.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"
#include "game/services/Vibrator.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_SetVibrator(benchmark::State& state) {
  RegisterGameTypes();
  engine::AndroidBridge::Set(std::make_unique<engine::DesktopAndroidBridge>());
  engine::Trace::Global().Open("/dev/null");
  Vibrator::SetVibrator();
  long before = hbtest::AllocationCount();
  for (auto _ : state) Vibrator::SetVibrator();
  state.counters["allocs/call"] =
      static_cast<double>(hbtest::AllocationCount() - before) / state.iterations();
  engine::Trace::Global().Close();
  engine::AndroidBridge::Set(nullptr);
}
BENCHMARK(BM_SetVibrator);

}  // namespace
