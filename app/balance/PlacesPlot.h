#pragma once
#include <string>
#include <vector>

#include "app/balance/ArenaOutline.h"
#include "app/balance/PlaceTally.h"

/// One template's share of a level's matches, over its arena.
struct PlacesPanel {
  int templateNumber = 0;
  const PlaceGrid* grid = nullptr;
  const ArenaOutline* outline = nullptr;
};

/// `places-L.svg`: for level L, one arena per template played, seen from above (north up),
/// shaded where players still in the match spent their time and dotted red where the dog
/// caught them. The same counts give the same bytes.
std::string PlacesSvg(int level, const std::vector<PlacesPanel>& panels);
