#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/desktop/EventThread.h"
#include "engine/platform/sdk/AdListeners.h"
#include "engine/platform/sdk/AdNetwork.h"
#include "engine/time/Time.h"

namespace engine {

/// Settings of the desktop ad network. Times are on its wall clock, which runs on while the
/// game's time scale is 0, as a phone's does.
struct DesktopAdNetworkConfig {
  /// From InitializeSdk to the initialised event. [Units: s] [Limit: >= 0]
  double initDelay = 1.0;
  /// From a load (or a banner's creation) to its loaded or failed event. [Units: s]
  double loadDelay = 2.0;
  /// Share of loads that fill. [Limit: 0..1]
  double fill = 1.0;
  /// Error code of a load that does not fill (204 no fill, -1009 no network...).
  int failureCode = AdErrorCode::kNoFill;
  /// Countdown of a full-screen advert; the close button appears when it ends, and a rewarded
  /// advert earns its reward then. [Units: s] [Limit: > 0]
  double interstitialLength = 5.0;
  double rewardedLength = 15.0;
  /// What a rewarded advert pays, as the network's dashboard would name it for the app.
  std::string rewardLabel = "reward";
  int rewardAmount = 1;
  /// Headless runs have no one to press the close button: the advert closes itself once its
  /// countdown has ended. In the window the user closes it.
  bool closeWhenDone = true;
  /// The thread the events arrive on.
  Delivery delivery = Delivery::MainThread;
  /// Seed of the fill draws (the network's own, apart from the game's random source).
  uint64_t seed = 1;
};

/// What the full-screen advert and the banner look like now, for the window to draw.
struct AdScreen {
  bool showing = false;
  AdFormat format = AdFormat::Interstitial;
  std::string placement;
  /// Seconds left until the close button (and, for a rewarded advert, the reward). [Units: s]
  double countdown = 0.0;
  bool closeButton = false;
  bool rewardEarned = false;
  bool bannerVisible = false;
};

/// The ad network of desktop runs: it starts, loads and fails with the delays and fill it is
/// given, delivers every event asynchronously (from Pump, or on its own thread), and shows
/// a full-screen advert with a countdown and a close button, and a banner strip.
class DesktopAdNetwork final : public AdNetwork {
 public:
  /// `clock` is not owned (none: the machine's clock) and must outlive the network.
  explicit DesktopAdNetwork(DesktopAdNetworkConfig config = {}, const WallClock* clock = nullptr);
  ~DesktopAdNetwork() override;

  void AddListener(AdNetworkListener* listener) override { listeners_.Add(listener); }
  void RemoveListener(AdNetworkListener* listener) override { listeners_.Remove(listener); }
  void SetSdkKey(std::string_view key) override;
  void InitializeSdk() override;
  bool IsInitialized() const override;
  void LoadInterstitial(std::string_view unit) override { Load(AdFormat::Interstitial, unit); }
  bool IsInterstitialReady(std::string_view unit) const override;
  void ShowInterstitial(std::string_view unit, std::string_view placement) override {
    Show(AdFormat::Interstitial, unit, placement);
  }
  void LoadRewarded(std::string_view unit) override { Load(AdFormat::Rewarded, unit); }
  bool IsRewardedReady(std::string_view unit) const override;
  void ShowRewarded(std::string_view unit, std::string_view placement) override {
    Show(AdFormat::Rewarded, unit, placement);
  }
  void CreateBanner(std::string_view unit, BannerPosition position) override;
  void ShowBanner(std::string_view unit) override;
  void DestroyBanner(std::string_view unit) override;
  void Pump() override;
  bool CoversScreen() const override;

  /// The user presses the close button (before the countdown ends only a rewarded advert has
  /// one, and closing it then forfeits the reward). False when there is nothing to close.
  bool Close();
  AdScreen screen() const;
  /// Waits until the events handed to the network's thread have run.
  void DrainEvents() { thread_.Drain(); }
  /// Events for the network's thread wait for DrainEvents (EventThread::SetStepped).
  void SetStepped(bool stepped) { thread_.SetStepped(stepped); }

 private:
  struct Unit {
    bool loaded = false;
    bool loading = false;
    double dueAt = 0.0;
  };
  struct Showing {
    bool up = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    std::string placement;
    double startedAt = 0.0;
    double length = 0.0;
    bool ended = false;  // watched to the end
  };
  using Event = std::function<void(AdNetworkListener&)>;

  void Load(AdFormat format, std::string_view unit);
  void Show(AdFormat format, std::string_view unit, std::string_view placement);
  /// Hands an event to the listeners, on the configured thread. Called without the lock.
  void Emit(Event event);
  bool Fills();
  double Now() const { return clock_->Now(); }
  Unit& UnitOf(AdFormat format, std::string_view unit);
  /// The unit if the network has heard of it.
  const Unit* FindUnit(AdFormat format, std::string_view unit) const;
  /// Ends the showing with the hidden event. Under the lock.
  void Hide(std::vector<Event>& out);

  const DesktopAdNetworkConfig config_;
  SystemClock systemClock_;
  const WallClock* clock_;
  AdListeners listeners_;
  mutable std::mutex mutex_;
  bool hasKey_ = false;
  bool initRequested_ = false;
  bool initialized_ = false;
  double initAt_ = 0.0;
  // Looked up by (format, view) without building a string: the win panel asks every frame.
  struct UnitOrder {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      if (a.first != b.first) return a.first < b.first;
      return std::string_view(a.second) < std::string_view(b.second);
    }
  };
  std::map<std::pair<int, std::string>, Unit, UnitOrder> units_;
  Showing showing_;
  std::vector<Event> pending_;  // answers to calls, delivered at the next pump
  std::string bannerUnit_;
  bool bannerCreated_ = false;
  bool bannerVisible_ = false;
  uint64_t rng_;
  EventThread thread_;  // last: joined before the rest goes
};

}  // namespace engine
