#include "engine/render/RenderSystem.h"

#include <algorithm>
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
  if (!notice_.empty()) AddNotice();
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

void RenderSystem::SetNotice(std::string notice) {
  notice_ = std::move(notice);
  noticeLines_.clear();
  noticeWidth_ = 0;
}

void RenderSystem::AddNotice() {
  const float w = static_cast<float>(list_.width);
  const float unit = w / 720.0f;
  const float size = 22 * unit;
  if (noticeWidth_ != list_.width) {
    // Cut at spaces where possible, at about the characters that fit a line.
    noticeWidth_ = list_.width;
    noticeLines_.clear();
    const size_t perLine = std::max<size_t>(16, static_cast<size_t>(w / (size * 0.55f)));
    std::string_view rest = notice_;
    while (!rest.empty() && noticeLines_.size() < 6) {
      size_t cut = rest.size() <= perLine ? rest.size() : rest.rfind(' ', perLine);
      if (cut == std::string_view::npos || cut == 0) cut = std::min(perLine, rest.size());
      cut = std::min(cut, rest.find('\n'));  // a line of its own
      noticeLines_.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) rest.remove_prefix(1);
    }
  }
  const float lineH = size * 1.25f;
  const float bandH = lineH * static_cast<float>(noticeLines_.size()) + 12 * unit;
  UiQuad band;
  band.center = {w * 0.5f, bandH * 0.5f};
  band.halfX = {w * 0.5f, 0};
  band.halfY = {0, bandH * 0.5f};
  band.color = {0.45f, 0.05f, 0.05f, 0.85f};
  list_.AddQuad(band);
  for (size_t i = 0; i < noticeLines_.size(); ++i) {
    const float y = bandH - 6 * unit - lineH * (static_cast<float>(i) + 0.5f);
    list_.AddText({noticeLines_[i], {w * 0.5f, y}, size, Color::White()});
  }
}

}  // namespace engine
