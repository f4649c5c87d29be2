#pragma once
#include "engine/render/FigureShape.h"

/// How the game's figures are drawn: the solids of the humanoid (players, enemies) and of the
/// dog, for the rigs of CharacterRigs.h.
const engine::FigureShape& HumanoidShape();
const engine::FigureShape& DogShape();
