#pragma once
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class Image;
class Text;
class TweenManager;
}  // namespace engine

/// What both result panels share: their level label, the first steps of their slide-in and the
/// pop-in of a button.
namespace panel_intro {

/// "Level " and the level the panel is about, traced as the label `name`.
void ShowLevel(engine::Text* label, const char* name);
/// The header down to its place, then the level label to the middle, each in 0.15 s.
engine::Sequence Begin(engine::TweenManager& tweens, engine::Image* top, engine::Text* level);
/// The button shows small and grows to its size in 0.15 s.
void PopIn(engine::TweenManager& tweens, engine::Button* button);

}  // namespace panel_intro
