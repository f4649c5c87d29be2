#include "engine/render/RenderSystem.h"

#include <chrono>

#include "engine/render/RenderBackend.h"

namespace engine {

RenderSystem::RenderSystem(RenderBackend& backend) : backend_(backend) { list_.Reserve(2048, 512); }

void RenderSystem::Attach(World& world) { world.AddSystem(Phase::Render, this); }
void RenderSystem::Detach(World& world) { world.RemoveSystem(this); }

void RenderSystem::Tick(World& world, float) {
  auto start = std::chrono::steady_clock::now();
  drawing_.Collect(world, list_);
  if (paused_) AddPauseOverlay();
  backend_.Draw(list_);
  lastSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::AddPauseOverlay() {
  const float w = static_cast<float>(list_.width);
  const float h = static_cast<float>(list_.height);
  const float unit = w / 720.0f;  // the canvas's reference width
  UiQuad dim;
  dim.center = {w * 0.5f, h * 0.5f};
  dim.halfX = {w * 0.5f, 0};
  dim.halfY = {0, h * 0.5f};
  dim.color = {0.05f, 0.05f, 0.1f, 0.6f};
  list_.AddQuad(dim);
  UiQuad card = dim;
  card.halfX = {260 * unit, 0};
  card.halfY = {0, 120 * unit};
  card.color = {1, 1, 1, 0.15f};
  card.shape = UiShape::Rounded;
  list_.AddQuad(card);
  list_.AddText({"PAUSED", {w * 0.5f, h * 0.5f + 30 * unit}, 96 * unit, Color::White()});
  list_.AddText({"Esc to resume", {w * 0.5f, h * 0.5f - 60 * unit}, 40 * unit, {1, 1, 1, 0.85f}});
}

}  // namespace engine
