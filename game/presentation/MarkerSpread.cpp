#include "game/presentation/MarkerSpread.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TransformExtensions.h"
#include "game/presentation/GameUI.h"

namespace {

constexpr float kDegrees = 0.017453292f;

engine::RectTransform* RectOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void MarkerSpread::Start() {
  hud_ = gameObject()->GetComponent<GameUI>();
  // A level holds a handful of players; growing past this is the only allocation.
  parts_.reserve(32);
  pins_.reserve(32);
  runs_.reserve(32);
}

void MarkerSpread::FindParts(const GameUI& hud) {
  parts_.clear();
  for (const auto& ref : hud.arrwoList) AddParts(ref.get());
  AddParts(hud.arrowDogImage.get());
  partsVersion_ = world()->structureVersion();
}

void MarkerSpread::AddParts(engine::Image* marker) {
  if (!marker) return;
  engine::Transform* root = marker->transform();
  engine::RectTransform* pin = RectOf(TransformExtensions::GetChildByName(root, "Pin"));
  engine::RectTransform* at = root->gameObject()->GetComponent<engine::RectTransform>();
  if (!pin || !at) return;
  parts_.push_back({root, at, pin, TransformExtensions::GetChildByName(pin->transform(), "Face")});
}

void MarkerSpread::Collect(const Parts& parts) {
  if (!parts.root->gameObject()->activeInHierarchy()) return;
  Pin p;
  p.pin = parts.pin;
  p.face = parts.face;
  p.turn = parts.root->localEulerAngles().z;
  p.wanted = parts.at->anchoredPosition.y;
  p.root = parts.root;
  pins_.push_back(p);
}

void MarkerSpread::LateUpdate() {
  GameUI* hud = hud_.get();
  auto* panel = gameObject()->GetComponent<engine::RectTransform>();
  if (!hud || !panel) return;
  const float half = panel->rect().height * 0.5f;
  if (half <= 0.0f) return;  // not laid out yet
  const float fit = fullHeight > 0.0f ? std::clamp(2.0f * half / fullHeight, 0.01f, 1.0f) : 1.0f;
  const engine::Vec3 scale{fit, fit, 1.0f};
  if (engine::Image* title = hud->titleImage.get()) {
    if (!(title->transform()->localScale() == scale)) title->transform()->SetLocalScale(scale);
  }
  if (world()->structureVersion() != partsVersion_) FindParts(*hud);
  pins_.clear();
  for (const Parts& parts : parts_) Collect(parts);
  if (pins_.empty()) return;
  // Left edge first (a marker turned a quarter to the left points out of the left edge), each
  // edge from the bottom up.
  std::sort(pins_.begin(), pins_.end(), [](const Pin& a, const Pin& b) {
    const bool aLeft = std::sin(a.turn * kDegrees) > 0.0f;
    const bool bLeft = std::sin(b.turn * kDegrees) > 0.0f;
    if (aLeft != bLeft) return aLeft;
    return a.wanted < b.wanted;
  });
  const float low = -half + bottomMargin * fit;
  const float high = std::max(low, half - topMargin * fit);
  int first = 0;
  const int n = static_cast<int>(pins_.size());
  for (int i = 1; i <= n; ++i) {
    if (i < n && (std::sin(pins_[i].turn * kDegrees) > 0.0f) ==
                     (std::sin(pins_[first].turn * kDegrees) > 0.0f)) {
      continue;
    }
    Spread(first, i - first, low, high, spacing * fit);
    first = i;
  }
  for (const Pin& p : pins_) {
    // The pin moves along the edge: in the marker's turned frame that is its local x, in the
    // marker's own units, which its scale shrinks.
    if (!(p.root->localScale() == scale)) p.root->SetLocalScale(scale);
    const float along = (p.placed - p.wanted) * std::sin(p.turn * kDegrees) / fit;
    p.pin->anchoredPosition.x = along;
    if (p.face) p.face->SetLocalEulerAngles({0.0f, 0.0f, -p.turn});
  }
}

void MarkerSpread::Spread(int first, int count, float low, float high, float step) {
  // Each pin as close to its figure's height as the others allow: overlapping pins form a run
  // spaced evenly around the mean of what its members ask for, and runs that then overlap
  // merge, bottom up. A run stays between low and high.
  runs_.clear();
  for (int i = first; i < first + count; ++i) {
    Run r{i, 1, pins_[i].wanted, 0.0f};
    for (;;) {
      const float top = r.count > 1 ? high - step * static_cast<float>(r.count - 1) : high;
      r.start = std::clamp(r.sum / static_cast<float>(r.count), low, std::max(low, top));
      if (runs_.empty()) break;
      const Run& below = runs_.back();
      if (below.start + step * static_cast<float>(below.count) <= r.start) break;
      Run merged{
          below.first, below.count + r.count,
          below.sum + r.sum - step * static_cast<float>(below.count) * static_cast<float>(r.count),
          0.0f};
      runs_.pop_back();
      r = merged;
    }
    runs_.push_back(r);
  }
  for (const Run& r : runs_) {
    for (int k = 0; k < r.count; ++k) {
      pins_[r.first + k].placed = r.start + step * static_cast<float>(k);
    }
  }
}
