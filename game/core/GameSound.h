#pragma once
#include <string_view>

namespace engine {
class Component;
}

/// The sounds of the game's moments, by the names of the sound bank; their effects go by the
/// same names in the effect bank.
namespace GameSound {
inline constexpr std::string_view kThrow = "throw";
inline constexpr std::string_view kBounce = "bounce";
inline constexpr std::string_view kPick = "pick";
inline constexpr std::string_view kBark = "bark";
inline constexpr std::string_view kCatch = "catch";
inline constexpr std::string_view kFall = "fall";
inline constexpr std::string_view kWall = "wall";
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kWin = "win";
inline constexpr std::string_view kLoss = "loss";
inline constexpr std::string_view kMusic = "music";

/// Starts a moment's sound through the audio server of the component's world (traced in every
/// run, heard where there is a device), and its effect of the same name (particles, a shake,
/// a squash of the component's figure) where the world shows effects.
void Play(const engine::Component* from, std::string_view name);
/// Starts the music loop (not traced: it is no moment of a match).
void PlayMusic(const engine::Component* from, std::string_view name);
}  // namespace GameSound
