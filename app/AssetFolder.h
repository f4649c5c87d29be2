#pragma once
#include <string>
#include <vector>

/// Where the executable's own assets are: beside the installed binary (<bin>/assets, then
/// <bin>/../share/hotbone/assets), then the source tree it was built from. The first folder
/// that exists, or empty; `searched` lists every place looked at. $HOTBONE_ASSETS, read by the
/// resource loader, overrides all of them.
std::string FindAssetFolder(std::vector<std::string>& searched);
