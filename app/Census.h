#pragma once

namespace engine {
class World;
}

/// One "census" trace record of what the process holds: live scene objects, event
/// subscriptions, running tweens and routines, and resident memory.
void TraceCensus(engine::World& world);
