#pragma once

class GameController;

/// One "pos" trace record per figure of the match: every player (those still in the match in
/// set-up order, then the caught ones in the order caught), the dog and the bone. Players give
/// their body (the collider the game moves), their limp figure's hips and their state; the dog
/// its body, whether it waits, chases or stands, its agent speed and its quarry; the bone where
/// it is (in flight, or in its holder's hand), whether it flies or is held, and its target or
/// holder. Allocates nothing once the trace's line buffer has grown.
void TracePositions(const GameController& controller);
