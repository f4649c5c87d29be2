#pragma once
#include <optional>
#include <string>
#include <string_view>

/// The identifiers of the publisher's accounts and the behaviour of the desktop ad network,
/// read from "services.json" in the data directory and then from the environment, which wins:
///
///   {"ads": {"sdkKey": "...", "interstitialUnit": "...", "rewardedUnit": "...",
///            "bannerUnit": "...", "fill": 1, "loadDelay": 2, "failureCode": 204,
///            "threaded": false},
///    "attribution": {"appToken": "..."},
///    "vpn": {"dialogConnects": false}}
///
/// HOTBONE_AD_SDK_KEY, HOTBONE_AD_INTERSTITIAL_UNIT, HOTBONE_AD_REWARDED_UNIT,
/// HOTBONE_AD_BANNER_UNIT, HOTBONE_ATTRIBUTION_TOKEN, HOTBONE_AD_FILL, HOTBONE_AD_THREADED,
/// HOTBONE_VPN_DIALOG_CONNECTS.
/// A setting that is missing or malformed is empty, and the SDK that needs it stays off.
struct ServiceSettings {
  /// The ad SDK key: 86 letters, digits and underscores.
  std::string adSdkKey;
  /// Ad units: 16 lowercase hexadecimal digits each.
  std::string interstitialUnit;
  std::string rewardedUnit;
  std::string bannerUnit;
  /// The attribution app token: 12 lowercase letters and digits.
  std::string attributionToken;

  /// The desktop ad network (see DesktopAdNetworkConfig).
  double adFill = 1.0;
  double adLoadDelay = 2.0;
  int adFailureCode = 204;
  /// Its events arrive on its own thread rather than from its pump; unset: on its own thread
  /// in the window, from its pump in headless runs (so that their traces replay).
  std::optional<bool> adThreaded;
  /// Where no one answers the VPN library's permission dialog (headless runs), it grants it and
  /// connects, so that the library's thread reports to the game; unset, the dialog goes
  /// unanswered.
  bool vpnDialogConnects = false;

  /// What went wrong while reading, one problem per line (identifiers masked); empty when
  /// all went well. A run does not start while there is any.
  std::string problems;

  /// The adverts can start: a key and all three units.
  bool adsConfigured() const {
    return !adSdkKey.empty() && !interstitialUnit.empty() && !rewardedUnit.empty() &&
           !bannerUnit.empty();
  }

  /// Reads the file in `dataDir` (none when empty) and the environment.
  static ServiceSettings Load(const std::string& dataDir);
  static bool IsAdUnit(std::string_view id);
  static bool IsSdkKey(std::string_view key);
  static bool IsAppToken(std::string_view token);

  /// The settings of the run (main thread); until set, those of the environment alone.
  static const ServiceSettings& Current();
  static void SetCurrent(ServiceSettings settings);
};
