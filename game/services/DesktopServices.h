#pragma once
#include <string>

#include "game/services/ServiceSettings.h"

namespace engine {
class RunContext;
class WallClock;
}  // namespace engine

/// Installs the desktop stand-ins of the phone's SDKs in `run`: the settings (as read by
/// ServiceSettings::Load), an ad network that follows them, the analytics recorder
/// (analytics.jsonl in `dataDir`, none when empty), the social and attribution recorders.
/// `clock` is the device clock the ad network's delays run on (not owned; it must outlive
/// the run). Headless runs have no one to press an advert's close button, so their adverts
/// close once watched to the end. In a `replayable` run what the stand-ins' own threads
/// report waits for SettleDesktopServices, so it reaches the game at the same frame in every
/// run.
void InstallDesktopServices(engine::RunContext& run, ServiceSettings settings,
                            const std::string& dataDir, const engine::WallClock* clock,
                            unsigned long long seed, bool headless, bool replayable);
/// Between two frames of a replayable run: the stand-ins' threads deliver what they hold (to
/// the main-thread queue, which runs it in the coming frame), and this waits until they have.
void SettleDesktopServices(engine::RunContext& run);
/// Ends the run's use of them: the VPN bridge unbound, SDK start-up forgotten, stand-ins gone.
void RemoveDesktopServices(engine::RunContext& run);
