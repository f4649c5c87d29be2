#include "game/services/VibratorToolStandIn.h"

#include "engine/trace/Trace.h"
#include "game/services/Vibrator.h"

using engine::AndroidKind;

VibratorToolStandIn::VibratorToolStandIn(engine::AndroidBridge& bridge)
    : bridge_(bridge), setVibrator_(Vibrator::kSetVibratorMethod) {}

bool VibratorToolStandIn::Construct(engine::AndroidObject, engine::AndroidArgs args) {
  if (!args.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  ++toolsMade_;
  return true;
}

std::optional<engine::AndroidResult> VibratorToolStandIn::Call(engine::AndroidObject,
                                                               engine::AndroidName method,
                                                               engine::AndroidArgs args) {
  // The tool's one method takes (Activity, long); an activity may be passed as null.
  const bool takes = method == setVibrator_ && args.size() == 2 &&
                     (args[0].is(AndroidKind::Object) || args[0].isNull()) &&
                     args[1].is(AndroidKind::Long);
  // Leaves before anything is counted or traced, so a call of another name or shape changes
  // nothing here.
  if (!takes) return std::nullopt;
  const int64_t value = args[1].asLong();
  {
    // Count and request change under one hold, which ends before the trace is written. An
    // Intensity of 1.0 arrives as 10.
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_;
    last_ = {args[0].asObject(), value};
  }
  bridge_.run().trace().Record("vibrate").Int("value", value);
  return engine::AndroidResult();
}

int VibratorToolStandIn::toolsMade() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return toolsMade_;
}

int VibratorToolStandIn::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

VibratorToolStandIn::Request VibratorToolStandIn::lastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_;
}
