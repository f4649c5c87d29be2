#pragma once

/// The number of level templates the game knows (the main scene's `MainClient.maxLevel`),
/// read from the assets the matches will use; 0 when it cannot be read.
int LevelTemplateCount();
