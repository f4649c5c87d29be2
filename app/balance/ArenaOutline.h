#pragma once
#include <string>
#include <vector>

/// The footprint of a level template seen from above: its floor, walls and obstacles as
/// rectangles on the ground, for drawing where things happen over it.
struct ArenaOutline {
  struct Box {
    enum class Kind { Floor, Wall, Obstacle };
    Kind kind = Kind::Wall;
    /// Centre, size along the box's own axes, and yaw. [Units: m, degrees]
    double x = 0, z = 0, width = 1, depth = 1, yaw = 0;
  };
  std::vector<Box> boxes;
  /// The rectangle that holds every box, in world x and z. [Units: m]
  double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool empty() const { return boxes.empty(); }
};

/// The outline of "Level/Level_<templateNumber>" from the assets folder that matches use: the
/// objects named "Floor" and those tagged "wall", "owall" or "obstacle" among the level's own
/// children. Empty when the template cannot be read.
ArenaOutline LoadArenaOutline(int templateNumber);
