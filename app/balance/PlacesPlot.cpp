/*
 * Draws one level's panels side by side as an SVG text. A first pass finds each arena's extent and
 * gives it a View, the mapping from metres to pixels, while adding up the picture's size. A second
 * pass draws each panel through its View, in layers from the floor up to the catches, since later
 * SVG elements cover earlier ones. A panel's grid must be set, while its outline may be null.
 */
#include "app/balance/PlacesPlot.h"

#include <algorithm>
#include <cmath>

#include "app/balance/TextFormat.h"

namespace {

using balance_report::Format;

constexpr double kArena = 280;  // the longer side of each arena [px]
constexpr double kGap = 30, kTop = 56, kBottom = 60;
// 6 frames at 60 a second make 0.1 s for each sample.
constexpr double kSample = PlaceGrid::kSampleFrames / 60.0;  // [s] per sample

// Maps world metres to SVG pixels. SVG's y grows downwards, so Y measures from maxZ and the
// greatest z lands at the top, kTop pixels down.
struct View {
  double left = 0, scale = 1, minX = 0, maxZ = 0;
  double X(double x) const { return left + (x - minX) * scale; }
  double Y(double z) const { return kTop + (maxZ - z) * scale; }
};

// The arena's extent: its outline, else what was seen.
void Extent(const PlacesPanel& p, double& minX, double& maxX, double& minZ, double& maxZ) {
  if (p.outline && !p.outline->empty()) {
    minX = p.outline->minX, maxX = p.outline->maxX, minZ = p.outline->minZ, maxZ = p.outline->maxZ;
    return;
  }
  // Without an outline the extent starts as a 20 m square about the origin and only grows. The + 1
  // below takes in a cell's far edge: cell 12 reaches to x = 13.
  minX = minZ = -10, maxX = maxZ = 10;
  for (const auto& [cell, n] : p.grid->time) {
    minX = std::min(minX, cell.first * PlaceGrid::kTimeCell);
    maxX = std::max(maxX, (cell.first + 1) * PlaceGrid::kTimeCell);
    minZ = std::min(minZ, cell.second * PlaceGrid::kTimeCell);
    maxZ = std::max(maxZ, (cell.second + 1) * PlaceGrid::kTimeCell);
  }
}

// Draws the outline's boxes of one kind. Each is laid out unturned about its centre and then
// rotated by its yaw about that same centre, so the centre stays in place.
std::string Boxes(const View& v, const ArenaOutline& outline, ArenaOutline::Box::Kind kind,
                  const char* fill) {
  std::string s;
  for (const ArenaOutline::Box& b : outline.boxes) {
    if (b.kind != kind) continue;
    const double cx = v.X(b.x), cy = v.Y(b.z), w = b.width * v.scale, h = b.depth * v.scale;
    s += Format(
        "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" "
        "transform=\"rotate(%.1f %.1f %.1f)\"/>\n",
        cx - w / 2, cy - h / 2, w, h, fill, b.yaw, cx, cy);
  }
  return s;
}

}  // namespace

std::string PlacesSvg(int level, const std::vector<PlacesPanel>& panels) {
  std::vector<View> views;
  double width = kGap, height = 0;
  for (const PlacesPanel& p : panels) {
    double minX, maxX, minZ, maxZ;
    Extent(p, minX, maxX, minZ, maxZ);
    View v;
    // The longer side fills kArena: an arena of 40 by 20 m gets 7 px per metre and is drawn 280 by
    // 140. The 1.0 keeps a flat extent from dividing by zero.
    v.scale = kArena / std::max({maxX - minX, maxZ - minZ, 1.0});
    v.left = width;
    v.minX = minX;
    v.maxZ = maxZ;
    views.push_back(v);
    width += (maxX - minX) * v.scale + kGap;
    height = std::max(height, (maxZ - minZ) * v.scale);
  }
  // One square panel needs 30 + 280 + 30 = 340 px and two need 650, so this minimum sets the width
  // for both.
  width = std::max(width, 660.0);
  height += kTop + kBottom;
  std::string s = Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 "
      "%.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
      width, height, width, height);
  s += Format("<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", width, height);
  s += Format(
      "<text x=\"%.0f\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Level %d: where "
      "players spend their time, and where they are caught</text>\n",
      width / 2, level);
  for (size_t i = 0; i < panels.size(); ++i) {
    const PlacesPanel& p = panels[i];
    const View& v = views[i];
    // Starting `most` at 1 keeps the shading's division valid and the caption at 0 s when no time
    // was recorded.
    int64_t most = 1, catches = 0;
    for (const auto& [cell, n] : p.grid->time) most = std::max(most, n);
    for (const auto& [cell, n] : p.grid->catches) catches += n;
    s += Format("<text x=\"%.1f\" y=\"%.0f\">template %d: %lld catches</text>\n", v.left, kTop - 10,
                p.templateNumber, static_cast<long long>(catches));
    if (p.outline) s += Boxes(v, *p.outline, ArenaOutline::Box::Kind::Floor, "#eeeeee");
    const double cell = PlaceGrid::kTimeCell * v.scale;
    // An SVG rectangle is placed by its top left corner, which is the cell's lowest x but its
    // highest z, hence the + 1 on z alone. With the square root, a cell with a quarter of the most
    // samples gets opacity 0.05 + 0.9 * 0.5 = 0.5, and the busiest gets 0.95.
    for (const auto& [c, n] : p.grid->time) {
      s += Format(
          "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#e07b00\" "
          "fill-opacity=\"%.2f\"/>\n",
          v.X(c.first * PlaceGrid::kTimeCell), v.Y((c.second + 1) * PlaceGrid::kTimeCell), cell,
          cell, 0.05 + 0.9 * std::sqrt(double(n) / double(most)));
    }
    // Walls and obstacles go over the shading, so time cells that reach under them do not hide
    // their edges.
    if (p.outline) {
      s += Boxes(v, *p.outline, ArenaOutline::Box::Kind::Wall, "#555555");
      s += Boxes(v, *p.outline, ArenaOutline::Box::Kind::Obstacle, "#8a8a8a");
    }
    // Each dot sits in the middle of its half-metre cell. One catch gives a radius of 3 px and
    // four give 4.5.
    for (const auto& [c, n] : p.grid->catches) {
      s += Format(
          "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#d42020\" fill-opacity=\"0.6\"/>\n",
          v.X((c.first + 0.5) * PlaceGrid::kCatchCell),
          v.Y((c.second + 0.5) * PlaceGrid::kCatchCell), 1.5 + 1.5 * std::sqrt(double(n)));
    }
    // Turns samples into seconds: 300 samples in the busiest cell read as 30 s.
    s += Format("<text x=\"%.1f\" y=\"%.0f\" font-size=\"11\">darkest: %.0f s per m²</text>\n",
                v.left, height - kBottom + 18, double(most) * kSample);
  }
  s += Format(
      "<text x=\"%.0f\" y=\"%.0f\" font-size=\"11\">Seen from above, north up. Orange: time "
      "spent by players still in the match, per square metre,</text>\n",
      kGap, height - 26);
  s += Format(
      "<text x=\"%.0f\" y=\"%.0f\" font-size=\"11\">shaded by its square root so that quiet "
      "places show; red: catches, larger where more fell.</text>\n",
      kGap, height - 12);
  return s + "</svg>\n";
}
