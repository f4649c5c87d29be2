#pragma once
#include "engine/scene/Component.h"

/// Marks an obstacle object; players and the bone react to its tag, not to this.
class Obstacle : public engine::Component {};
