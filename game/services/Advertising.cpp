/*
 * Keeps the current advertising object and falls back to one that refuses all requests.
 */
#include "game/services/Advertising.h"

namespace {

class NoAdvertising final : public Advertising {
 public:
  bool isRewardedAdReady() override { return false; }
  void OnShowRewardsAd(const std::string&, std::function<void()>) override {}
  bool OnShowInterstitialAd(int, bool, bool) override { return false; }
};

NoAdvertising gNone;
// While this is null gNone answers, so callers of Current need no null check.
Advertising* gCurrent = nullptr;

}  // namespace

Advertising& Advertising::Current() { return gCurrent ? *gCurrent : gNone; }

void Advertising::SetCurrent(Advertising* ads) { gCurrent = ads; }
