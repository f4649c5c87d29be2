#pragma once

/// The game's own sprite shapes, added to the UI's at start-up: "coin" (the gold counter and
/// rewards), "finger" (the guide's pointing hand) and "bone" (the holder's mark).
void RegisterSpriteShapes();
