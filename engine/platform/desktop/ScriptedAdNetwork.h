#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/desktop/EventThread.h"
#include "engine/platform/desktop/SdkJournal.h"
#include "engine/platform/sdk/AdListeners.h"
#include "engine/platform/sdk/AdNetwork.h"

namespace engine {

/// The ad network of tests: it does nothing by itself. It records every call, answers the
/// ready queries as told, and sends the events a test asks for, on the test's thread or on a
/// thread of its own.
class ScriptedAdNetwork final : public AdNetwork {
 public:
  explicit ScriptedAdNetwork(SdkJournal* journal = nullptr) : journal_(journal) {}
  ~ScriptedAdNetwork() override { thread_.Drain(); }

  void AddListener(AdNetworkListener* listener) override { listeners_.Add(listener); }
  void RemoveListener(AdNetworkListener* listener) override { listeners_.Remove(listener); }
  void SetSdkKey(std::string_view key) override { Record("SetSdkKey", key); }
  void InitializeSdk() override { Record("InitializeSdk", {}); }
  bool IsInitialized() const override { return initialized; }
  void LoadInterstitial(std::string_view unit) override { Record("LoadInterstitial", unit); }
  bool IsInterstitialReady(std::string_view unit) const override {
    return Ready(AdFormat::Interstitial, unit);
  }
  void ShowInterstitial(std::string_view unit, std::string_view placement) override;
  void LoadRewarded(std::string_view unit) override { Record("LoadRewarded", unit); }
  bool IsRewardedReady(std::string_view unit) const override {
    return Ready(AdFormat::Rewarded, unit);
  }
  void ShowRewarded(std::string_view unit, std::string_view placement) override;
  void CreateBanner(std::string_view unit, BannerPosition) override {
    Record("CreateBanner", unit);
  }
  void ShowBanner(std::string_view unit) override { Record("ShowBanner", unit); }
  void DestroyBanner(std::string_view unit) override { Record("DestroyBanner", unit); }

  /// What IsInitialized answers.
  bool initialized = false;
  /// What CoversScreen answers.
  bool coversScreen = false;
  bool CoversScreen() const override { return coversScreen; }
  /// Sets what the ready query of `unit` answers (all units of the format when `unit` is
  /// empty). A show of a ready unit makes it not ready, as a shown advert is used up.
  void SetReady(AdFormat format, bool ready, std::string_view unit = {});

  /// Calls so far, each "Name argument" (argument left out when empty), oldest first.
  const std::vector<std::string>& calls() const { return calls_; }
  /// How many recorded calls start with `name`.
  int Count(std::string_view name) const;
  void ClearCalls() { calls_.clear(); }

  /// Sends an event to every listener, on this thread or on the double's own thread.
  void Send(const std::function<void(AdNetworkListener&)>& event,
            Delivery delivery = Delivery::MainThread);
  /// Waits until the events sent to the double's own thread have run.
  void DrainEvents() { thread_.Drain(); }

 private:
  void Record(std::string_view name, std::string_view argument);
  bool Ready(AdFormat format, std::string_view unit) const;

  SdkJournal* journal_;
  AdListeners listeners_;
  std::vector<std::string> calls_;
  std::map<int, bool> formatReady_;
  std::map<std::pair<int, std::string>, bool> unitReady_;
  EventThread thread_;
};

}  // namespace engine
