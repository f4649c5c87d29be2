#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/sdk/AdNetwork.h"
#include "engine/platform/sdk/Analytics.h"
#include "engine/scene/Component.h"
#include "game/core/EventArgs.h"
#include "game/services/GAEvent.h"

/// Brings up the outside SDKs once per run, before its first frame: analytics, then the ad
/// network (given its key), then the social SDK; when the ad network reports that it is ready,
/// the attribution SDK, the advertising component GameAd and the banner. An SDK whose settings
/// are missing stays off, said in one log line. Reports match progression to analytics,
/// holding reports until analytics has started. Pumps the desktop SDKs once a frame.
///
/// Progression: a match's first touch ("GAME_START") reports start; the level flow reports
/// complete or fail when the match is decided (Game.OnGameWin / OnGameEnd), with the gold
/// held as the score. The progression name is the level number the user sees.
class SdkHelper : public engine::Component, public engine::TrackingAuthorizationListener {
 public:
  engine::AssetRef<engine::Prefab> analyticsTemplate;
  bool isATTAuthorized = false;

  /// What the start-up keeps for one run (the run bound to the calling thread).
  struct RunState;
  static RunState& Run();
  /// Events raised before analytics started, oldest first.
  static std::deque<std::unique_ptr<GAEvent>>& QueuedEvents();
  /// Analytics has started and the ad network's start was asked for; never reset in a run.
  static bool& _isInitGA();
  /// The platform asks the user before tracking (not the desktop, not Android).
  static inline bool platformAsksForTracking = false;

  static void OnGameStarted(const std::string& level, std::optional<int> score = std::nullopt);
  static void OnGameFinished(bool isComplete, int score, const std::string& level);
  /// A new run in the same process (tests): analytics not started, nothing queued.
  static void ResetRun();
  /// The ad network is ready (its event, on the main thread): attribution, GameAd, banner.
  static void OnAdSdkReady();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTrackingAuthorization(engine::TrackingStatus status) override;
  std::string_view TypeName() const override { return "SdkHelper"; }

 private:
  static void InitGameAnalytics();
  static void OnProgressionEvent(engine::ProgressionStatus status, const std::string& progression01,
                                 std::optional<int> score);
  void InitFacebook();
  void InitCallback();
  void OnHideQuarn(bool isGameShown);
  void OnGameStart(EventArgs& args);

  bool owner_ = false;  // the first copy of the run, which started the SDKs
};
