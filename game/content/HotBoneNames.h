#pragma once
#include "engine/program/ProgramNames.h"

/// What Hot Bone calls itself: the data folder `hotbone`, the window's "Hot Bone", the
/// variables HOTBONE_ASSETS, HOTBONE_FONT, ... The executable tells the engine at start-up.
inline engine::ProgramNames HotBoneNames() { return {"hotbone", "Hot Bone", "HOTBONE_"}; }
