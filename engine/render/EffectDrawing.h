#pragma once
#include "engine/fx/EffectSettings.h"

namespace engine {

class EffectServer;
struct DrawList;

/// Adds the live particles of `effects` that live in `space` to the frame's UI list: world
/// particles seen through the list's camera (those behind it or beyond its far plane left
/// out), screen particles scaled to the target. They join the UI's one draw call.
void AddParticles(const EffectServer& effects, ParticleSpace space, DrawList& out);

}  // namespace engine
