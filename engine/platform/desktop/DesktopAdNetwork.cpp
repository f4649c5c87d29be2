/*
 * Simulates an advert SDK from a clock and a seeded random source. Calls such as InitializeSdk,
 * Load and Show only change state under one mutex, noting when something falls due or queuing an
 * answer in pending_. Pump does the rest: it collects the queued answers, finishes whatever is
 * due, and hands the events to the listeners after letting the lock go. The order a caller needs
 * is key, InitializeSdk, a pump after the start delay, Load, a pump after the load delay, then
 * Show. Nothing advances between pumps, so a caller that stops pumping gets no further events.
 */
#include "engine/platform/desktop/DesktopAdNetwork.h"

#include <utility>

#include "engine/platform/sdk/Identifier.h"
#include "engine/trace/Trace.h"

namespace engine {

// The initialisers rely on the member order in the class: config_ and systemClock_ are declared
// before clock_ and rng_, which read them.
DesktopAdNetwork::DesktopAdNetwork(DesktopAdNetworkConfig config, const WallClock* clock)
    : config_(std::move(config)),
      clock_(clock ? clock : &systemClock_),
      rng_(config_.seed * 0x9E3779B97F4A7C15ull + 1) {}

// Posted events capture `this` and use listeners_, so they have to finish while the members still
// exist.
DesktopAdNetwork::~DesktopAdNetwork() { thread_.Drain(); }

void DesktopAdNetwork::SetSdkKey(std::string_view key) {
  run()
      .trace()
      .Record("sdk")
      .Str("sdk", "ads")
      .Str("event", "SetSdkKey")
      .Str("key", MaskIdentifier(key));
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty key counts as no key, and takes back one set earlier.
  hasKey_ = !key.empty();
}

// A call made without a key leaves no request behind, so InitializeSdk has to be called again
// after SetSdkKey. Repeated calls do not move the start time already set.
void DesktopAdNetwork::InitializeSdk() {
  run().trace().Record("sdk").Str("sdk", "ads").Str("event", "InitializeSdk");
  std::lock_guard<std::mutex> lock(mutex_);
  // Without the publisher's key the service never answers, as the real one does not.
  if (initRequested_ || !hasKey_) return;
  initRequested_ = true;
  initAt_ = Now() + config_.initDelay;
}

bool DesktopAdNetwork::IsInitialized() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return initialized_;
}

// Finds or creates the record of a unit; the caller holds mutex_. The same unit name under two
// formats gives two records. The name is copied into a string only when a record is created. Map
// nodes stay put, so the reference survives later insertions, until DestroyBanner erases that
// record.
DesktopAdNetwork::Unit& DesktopAdNetwork::UnitOf(AdFormat format, std::string_view unit) {
  const std::pair<int, std::string_view> key{static_cast<int>(format), unit};
  auto it = units_.find(key);
  if (it == units_.end())
    it = units_.emplace(std::make_pair(key.first, std::string(unit)), Unit{}).first;
  return it->second;
}

const DesktopAdNetwork::Unit* DesktopAdNetwork::FindUnit(AdFormat format,
                                                         std::string_view unit) const {
  auto it = units_.find(std::pair<int, std::string_view>{static_cast<int>(format), unit});
  return it == units_.end() ? nullptr : &it->second;
}

// Draws once per finished load and advances rng_, so the number and order of calls decide which
// loads fill. The caller holds mutex_.
bool DesktopAdNetwork::Fills() {
  // splitmix64: small, and the same draws on every machine.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly, and scaling by 2^-53 gives a value from 0 up to but not
  // including 1. A fill of 1.0 therefore accepts every draw and a fill of 0.0 none.
  const double u = static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
  return u < config_.fill;
}

void DesktopAdNetwork::Load(AdFormat format, std::string_view unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialized_) return;  // the SDK ignores loads before it has started
  Unit& u = UnitOf(format, unit);
  // One load per unit at a time: a repeat while loading, or while an advert is waiting, raises no
  // second event and does not push dueAt back.
  if (u.loaded || u.loading) return;
  u.loading = true;
  // With Now() at 10 and a delay of 2, the first pump at 12 or later settles the load.
  u.dueAt = Now() + config_.loadDelay;
}

bool DesktopAdNetwork::IsInterstitialReady(std::string_view unit) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Unit* u = FindUnit(AdFormat::Interstitial, unit);
  return u && u->loaded;
}

bool DesktopAdNetwork::IsRewardedReady(std::string_view unit) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Unit* u = FindUnit(AdFormat::Rewarded, unit);
  return u && u->loaded;
}

// Needs no check of initialized_, because only a load accepted after the start can set loaded. A
// unit never loaded gets a fresh record here and fails as not ready.
void DesktopAdNetwork::Show(AdFormat format, std::string_view unit, std::string_view placement) {
  Event event;
  std::lock_guard<std::mutex> lock(mutex_);
  {
    Unit& u = UnitOf(format, unit);
    // The event runs after this call has returned, when the caller's view may be gone, so it
    // captures a copy.
    std::string name(unit);
    // When an advert is already up and this one is not loaded either, the error reported is the
    // one for the advert already showing.
    if (showing_.up || !u.loaded) {
      const int code = showing_.up ? AdErrorCode::kFullscreenAdAlreadyShowing
                                   : AdErrorCode::kFullscreenAdNotReady;
      const char* text =
          showing_.up ? "another full-screen advert is showing" : "the advert is not ready";
      event = [format, name, code, text](AdNetworkListener& l) {
        l.OnAdDisplayFailed(format, name, AdError{code, text});
      };
    } else {
      // Showing uses the advert up, so the next one can be loaded while this one is still on
      // screen.
      u.loaded = false;
      showing_ = Showing{
          true,  format,
          name,  std::string(placement),
          Now(), format == AdFormat::Rewarded ? config_.rewardedLength : config_.interstitialLength,
          false};
      event = [format, name](AdNetworkListener& l) {
        l.OnAdDisplayed(format, name);
        l.OnAdRevenuePaid(format, name, 0.01);
      };
    }
  }
  // Answered at the next pump, never inside the call.
  pending_.push_back(std::move(event));
}

// Creating a banner starts its load by itself. Calling it again for the same unit hides the strip
// and restarts the delay.
void DesktopAdNetwork::CreateBanner(std::string_view unit, BannerPosition) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialized_) return;
  bannerUnit_ = std::string(unit);
  bannerCreated_ = true;
  bannerVisible_ = false;
  Unit& u = UnitOf(AdFormat::Banner, unit);
  u.loaded = false;
  u.loading = true;
  u.dueAt = Now() + config_.loadDelay;
}

void DesktopAdNetwork::ShowBanner(std::string_view unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A request made before the banner has loaded is not remembered; the caller has to ask again
  // after the loaded event.
  if (bannerCreated_ && unit == bannerUnit_ && UnitOf(AdFormat::Banner, unit).loaded) {
    bannerVisible_ = true;
  }
}

void DesktopAdNetwork::DestroyBanner(std::string_view unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (unit != bannerUnit_) return;
  bannerCreated_ = false;
  bannerVisible_ = false;
  if (auto it =
          units_.find(std::pair<int, std::string_view>{static_cast<int>(AdFormat::Banner), unit});
      it != units_.end()) {
    // Erasing the record also cancels a load in progress: Pump no longer finds it, so neither a
    // loaded nor a failed event follows.
    units_.erase(it);
  }
}

// Copies format and unit before the reset wipes them. Pump passes its own list, so the event goes
// out in the same pump; Close passes pending_, so it waits for the next one.
void DesktopAdNetwork::Hide(std::vector<Event>& out) {
  const AdFormat format = showing_.format;
  std::string unit = showing_.unit;
  showing_ = Showing{};
  out.push_back([format, unit](AdNetworkListener& l) { l.OnAdHidden(format, unit); });
}

void DesktopAdNetwork::Pump() {
  std::vector<Event> events;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the queued answers first keeps the order right: an advert shown and finished between
    // two pumps still reports displayed before its reward and hidden events.
    events.swap(pending_);
    const double now = Now();
    if (initRequested_ && !initialized_ && now >= initAt_) {
      initialized_ = true;
      events.push_back([](AdNetworkListener& l) { l.OnSdkInitialized(); });
    }
    // Loads finish in the order of their units, so runs replay.
    for (auto& [key, u] : units_) {
      if (!u.loading || now < u.dueAt) continue;
      u.loading = false;
      const AdFormat format = static_cast<AdFormat>(key.first);
      std::string unit = key.second;
      if (Fills()) {
        u.loaded = true;
        events.push_back([format, unit](AdNetworkListener& l) { l.OnAdLoaded(format, unit); });
      } else {
        const int code = config_.failureCode;
        events.push_back([format, unit, code](AdNetworkListener& l) {
          l.OnAdLoadFailed(format, unit, AdError{code, "no advert to show"});
        });
      }
    }
    // An advert of length 15 started at 100 ends at the first pump at 115 or later. The `ended`
    // flag keeps the reward from being paid again on later pumps while the advert waits to be
    // closed.
    if (showing_.up && !showing_.ended && now - showing_.startedAt >= showing_.length) {
      // Watched to the end: the close button appears, and a rewarded advert pays.
      showing_.ended = true;
      if (showing_.format == AdFormat::Rewarded) {
        std::string unit = showing_.unit;
        events.push_back([unit, label = config_.rewardLabel, amount = config_.rewardAmount](
                             AdNetworkListener& l) { l.OnAdReceivedReward(unit, label, amount); });
      }
      if (config_.closeWhenDone) Hide(events);
    }
  }
  // The lock is released by now, since a listener may call Load or Show from its callback and
  // mutex_ is not recursive.
  for (Event& e : events) Emit(std::move(e));
}

bool DesktopAdNetwork::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!showing_.up) return false;
  if (!showing_.ended && showing_.format != AdFormat::Rewarded) return false;  // no button yet
  // The screen is free at once, though listeners hear of it at the next pump.
  Hide(pending_);
  return true;
}

bool DesktopAdNetwork::CoversScreen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return showing_.up;
}

AdScreen DesktopAdNetwork::screen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  AdScreen s;
  s.bannerVisible = bannerVisible_;
  if (!showing_.up) return s;
  s.showing = true;
  s.format = showing_.format;
  s.placement = showing_.placement;
  const double left = showing_.length - (Now() - showing_.startedAt);
  // The countdown can reach 0 before a pump has set `ended`; an interstitial then shows 0 with no
  // close button until that pump.
  s.countdown = left > 0.0 && !showing_.ended ? left : 0.0;
  s.rewardEarned = showing_.ended && showing_.format == AdFormat::Rewarded;
  s.closeButton = showing_.ended || showing_.format == AdFormat::Rewarded;
  return s;
}

void DesktopAdNetwork::Emit(Event event) {
  if (config_.delivery == Delivery::OwnThread) {
    thread_.Post([this, event = std::move(event)] { listeners_.Each(event); });
  } else {
    listeners_.Each(event);
  }
}

}  // namespace engine
