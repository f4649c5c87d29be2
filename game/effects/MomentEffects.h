#pragma once
#include <string>
#include <string_view>

namespace engine {
class EffectServer;
}

/// The game's effect bank: what each moment shows (by the sound names of GameSound, plus
/// "dust" under running feet).
namespace MomentEffects {
inline constexpr std::string_view kBankPath = "Effects/Particles";
inline constexpr std::string_view kDust = "dust";
/// The anchor coins fly into: the HUD's gold counter.
inline constexpr std::string_view kGoldAnchor = "gold";

/// Loads the bank into `effects`; false with `error` saying why (effects then stay off).
bool Load(engine::EffectServer& effects, std::string& error);
}  // namespace MomentEffects
