/*
 * Builds and clears the process-wide state that the service tests share. SetUp hands a fresh
 * double of each SDK to the current RunContext, which owns it, while the fixture keeps a plain
 * pointer to steer and inspect it; the engine is made after them. TearDown first lets pending
 * events arrive, then destroys the engine, and only then removes the doubles. The plain pointers
 * are therefore good only between the two, and only while a test does not replace a double.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/platform/desktop/DesktopAttribution.h"
#include "engine/platform/desktop/DesktopSocialSdk.h"
#include "engine/platform/desktop/RecordingAnalytics.h"
#include "engine/platform/desktop/ScriptedAdNetwork.h"
#include "engine/platform/desktop/SdkJournal.h"
#include "engine/platform/sdk/AdNetwork.h"
#include "engine/platform/sdk/Analytics.h"
#include "engine/platform/sdk/AttributionSdk.h"
#include "engine/platform/sdk/SocialSdk.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"
#include "game/core/EventUtil.h"
#include "game/services/Advertising.h"
#include "game/services/SdkHelper.h"
#include "game/services/ServiceSettings.h"
#include "game/services/ShadowsocksApp.h"
#include "game/services/VpnLibraryStandIn.h"

/// A running engine with the doubles of every outside SDK installed, one journal of their
/// calls, the desktop Android bridge with the VPN library's stand-in, and a device clock that
/// moves only when told to. Frames are stepped explicitly.
class ServicesFixture : public ::testing::Test {
 protected:
  // The three units differ, so a journal line such as "ads LoadRewarded fedcba9876543210" shows
  // which one was passed.
  static constexpr const char* kInterstitial = "0123456789abcdef";
  static constexpr const char* kRewarded = "fedcba9876543210";
  static constexpr const char* kBanner = "00112233445566aa";

  // Returned by value, so a test can blank one field and install the result with SetCurrent before
  // it adds the helper.
  static ServiceSettings Configured() {
    ServiceSettings s;
    s.adSdkKey = std::string(86, 'K');
    s.interstitialUnit = kInterstitial;
    s.rewardedUnit = kRewarded;
    s.bannerUnit = kBanner;
    s.attributionToken = "abc123def456";
    return s;
  }

  void SetUp() override {
    engine::Log::SetQuiet(true);
    // Some tests count the lines of the recent log, so those of earlier tests have to go.
    engine::Log::ClearRecent();
    RegisterGameTypes();
    EventUtil::Clear();
    engine::RunContext::Current().SetPrefs(std::make_unique<engine::MemoryPrefStore>());
    auto fresh = std::make_unique<engine::DesktopAndroidBridge>();
    // The pointer must be taken before the move, which leaves the unique_ptr empty. The doubles
    // below follow the same pattern.
    bridge = fresh.get();
    engine::RunContext::Current().SetAndroid(std::move(fresh));
    auto ads = std::make_unique<engine::ScriptedAdNetwork>(&journal);
    network = ads.get();
    engine::RunContext::Current().SetAds(std::move(ads));
    auto recorder = std::make_unique<engine::RecordingAnalytics>(&journal);
    analytics = recorder.get();
    engine::RunContext::Current().SetAnalytics(std::move(recorder));
    auto socialSdk = std::make_unique<engine::DesktopSocialSdk>(&journal);
    social = socialSdk.get();
    engine::RunContext::Current().SetSocial(std::move(socialSdk));
    auto attributionSdk = std::make_unique<engine::DesktopAttribution>(&journal);
    attribution = attributionSdk.get();
    engine::RunContext::Current().SetAttribution(std::move(attributionSdk));
    ServiceSettings::SetCurrent(Configured());
    SdkHelper::ResetRun();
    clock.Set(1000.0);
    eng = std::make_unique<engine::Engine>();
    // The clock belongs to the world of this one engine; a test that makes a new engine has to set
    // it again.
    eng->world().SetWallClock(&clock);
    engine::RunContext::Current().trace().Capture();
    engine::RunContext::Current().trace().ClearCaptured();
  }

  void TearDown() override {
    // Events still on their way are delivered before the game goes.
    network->DrainEvents();
    // A test that replaces the Android bridge sets this pointer to null, because the old bridge is
    // gone, and vpn() would dereference it.
    if (bridge) vpn()->Drain();
    // The engine goes while the doubles are still installed, so components that are being
    // destroyed can still reach them.
    eng.reset();
    engine::RunContext::Current().trace().Close();
    ShadowsocksApp::Unbind();
    SdkHelper::ResetRun();
    Advertising::SetCurrent(nullptr);
    // Passing null releases the double. The four SDK doubles hold the address of the fixture's
    // journal and so must not outlive the fixture.
    engine::RunContext::Current().SetAds(nullptr);
    engine::RunContext::Current().SetAnalytics(nullptr);
    engine::RunContext::Current().SetSocial(nullptr);
    engine::RunContext::Current().SetAttribution(nullptr);
    engine::RunContext::Current().SetAndroid(nullptr);
    ServiceSettings::SetCurrent(ServiceSettings{});
    EventUtil::Clear();
    engine::RunContext::Current().SetPrefs(nullptr);
  }

  engine::World& world() { return eng->world(); }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) eng->Step();
  }
  VpnLibraryStandIn* vpn() {
    // The cast is unchecked: whatever is registered under kBridgeClass has to be a
    // VpnLibraryStandIn.
    return static_cast<VpnLibraryStandIn*>(
        bridge->StandIn(engine::AndroidName(VpnLibraryStandIn::kBridgeClass)));
  }
  /// Trace lines of one kind.
  std::vector<std::string> Traced(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& l : engine::RunContext::Current().trace().captured()) {
      // The closing quote is part of the search, so asking for "toast" does not also match a
      // longer kind that begins with it.
      if (l.find("\"kind\":\"" + kind + "\"") != std::string::npos) out.push_back(l);
    }
    return out;
  }

  engine::SdkJournal journal;
  engine::ManualClock clock;
  engine::DesktopAndroidBridge* bridge = nullptr;
  engine::ScriptedAdNetwork* network = nullptr;
  engine::RecordingAnalytics* analytics = nullptr;
  engine::DesktopSocialSdk* social = nullptr;
  engine::DesktopAttribution* attribution = nullptr;
  // Declared last, so it is destroyed before the clock that its world points to.
  std::unique_ptr<engine::Engine> eng;
};
