/*
 * Keeps one process-wide table of layer names and tags, filled with defaults on first use. Define
 * and DefineTag change it, the lookups scan it, and Reset restores the defaults.
 */
#include "engine/scene/Layers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {
namespace {

struct Names {
  std::array<std::string, Layers::kCount> layers;
  std::vector<std::string> tags;
  Names() { Defaults(); }
  void Defaults() {
    // Clearing every slot first makes Reset drop names given by Define; slot 3 and those from 6 up
    // end unnamed.
    layers.fill(std::string());
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    tags = {"Untagged", "MainCamera", "Player", "EditorOnly"};
  }
};

Names& N() {
  static Names names;
  return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  auto& l = N().layers;
  for (int i = 0; i < kCount; ++i) {
    // If two layers share a name, the lowest index wins.
    if (l[i] == name) return i;
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  return layer >= 0 && layer < kCount ? N().layers[layer] : none;
}

bool Layers::Define(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount) return false;
  N().layers[layer] = std::string(name);
  return true;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // "Water" and "UI" by default give bits 4 and 5, a mask of 16 + 32 = 48.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

std::vector<std::string> Layers::LayerNames() {
  std::vector<std::string> names;
  for (const auto& l : N().layers) {
    if (!l.empty()) names.push_back(l);
  }
  return names;
}

std::vector<std::string> Layers::TagNames() { return N().tags; }

bool Layers::IsTagDefined(std::string_view tag) {
  auto& t = N().tags;
  return std::find(t.begin(), t.end(), tag) != t.end();
}

void Layers::DefineTag(std::string_view tag) {
  if (!IsTagDefined(tag)) N().tags.emplace_back(tag);
}

void Layers::Reset() { N().Defaults(); }

}  // namespace engine
