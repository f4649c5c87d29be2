/*
 * Rebuilds one reused draw list per tick, lays the screen-space notices over the scene and hands
 * the result to the backend. The setters only store state, so a change shows at the next tick. The
 * notice layers read the screen size from the list itself, so the world must be gathered before
 * them. They place their quads in pixels from the bottom-left corner, scaled from a 720-unit
 * reference width.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/render/RenderBackend.h"
#include "engine/render/Utf8.h"

namespace engine {

RenderSystem::RenderSystem(RenderBackend& backend) : backend_(backend) {
  list_.Reserve(2048, 512);
  pause_.Set("PAUSED", "Esc to resume");
}

void RenderSystem::Attach(World& world) { world.AddSystem(Phase::Render, this); }
void RenderSystem::Detach(World& world) { world.RemoveSystem(this); }

void RenderSystem::Tick(World& world, float) {
  auto start = std::chrono::steady_clock::now();
  // Clears the list and sets its width and height, which the calls below depend on. From here on,
  // the order of the calls is the stacking order.
  drawing_.Collect(world, list_);
  if (banner_) AddBanner();
  if (!toast_.empty()) AddToast();
  if (overlay_) AddOverlay(*overlay_);
  if (paused_) AddOverlay(pause_);
  if (!notice_.empty()) AddNotice();  // a tool's word is seen over everything
  backend_.Draw(list_);
  lastSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::AddOverlay(const Overlay& overlay) {
  const float w = static_cast<float>(list_.width);
  const float h = static_cast<float>(list_.height);
  const OverlayLayout l = OverlayLayout::Of(overlay, list_.width, list_.height);
  UiQuad dim;
  dim.center = {w * 0.5f, h * 0.5f};
  dim.halfX = {w * 0.5f, 0};
  dim.halfY = {0, h * 0.5f};
  dim.color = overlay.opaque ? Color{0.1f, 0.1f, 0.14f, 1.0f} : Color{0.05f, 0.05f, 0.1f, 0.6f};
  list_.AddQuad(dim);
  // Starting from the dim quad keeps the card at the screen's centre.
  UiQuad card = dim;
  card.halfX = {l.cardHalf.x, 0};
  card.halfY = {0, l.cardHalf.y};
  // A card that asks something is solid, so what lies under it cannot be read as part of it.
  card.color = overlay.buttonCount > 0 ? Color{0.2f, 0.21f, 0.26f, 1.0f} : Color{1, 1, 1, 0.15f};
  card.shape = UiShape::Rounded;
  list_.AddQuad(card);
  // Long texts shrink to fit the card (bold capitals run about 0.72 of their height wide).
  auto fit = [&](const char* text, float size) {
    const float width = 0.72f * static_cast<float>(std::max<size_t>(Utf8::Columns(text), 1));
    // The text may take 1.8 half widths, or 90% of the card. Ten columns on a card of half width
    // 300 give 540 / 7.2 = 75 pixels, so a size of 80 at unit 1 drops to 75. Counting at least one
    // column keeps an empty text from dividing by zero.
    return std::min(size * l.unit, 1.8f * l.cardHalf.x / width);
  };
  list_.AddText({overlay.title, l.titleAt, fit(overlay.title, 80), Color::White()});
  list_.AddText({overlay.line, l.lineAt, fit(overlay.line, 36), {1, 1, 1, 0.85f}});
  for (int i = 0; i < overlay.buttonCount; ++i) {
    UiQuad button = card;
    button.center = l.buttonAt[i];
    button.halfX = {l.buttonHalf.x, 0};
    button.halfY = {0, l.buttonHalf.y};
    button.color = i == 0 ? Color{0.2f, 0.65f, 0.35f, 1.0f} : Color{0.55f, 0.55f, 0.6f, 1.0f};
    list_.AddQuad(button);
    list_.AddText({overlay.buttons[i], l.buttonAt[i], 40 * l.unit, Color::White()});
  }
}

void RenderSystem::AddBanner() {
  const float w = static_cast<float>(list_.width);
  // A screen 1080 pixels wide gives a unit of 1.5, so the strip, 100 units high, covers the bottom
  // 150 pixels.
  const float unit = w / 720.0f;
  UiQuad strip;
  strip.center = {w * 0.5f, 50 * unit};
  strip.halfX = {w * 0.5f, 0};
  strip.halfY = {0, 50 * unit};
  strip.color = {0.95f, 0.95f, 0.9f, 1.0f};
  list_.AddQuad(strip);
  list_.AddText({"ADVERTISEMENT", strip.center, 32 * unit, {0.3f, 0.3f, 0.35f, 1.0f}});
}

void RenderSystem::AddToast() {
  const float w = static_cast<float>(list_.width);
  const float unit = w / 720.0f;
  UiQuad pill;
  // Spans 156 to 224 units above the bottom edge, clear of the banner's 100.
  pill.center = {w * 0.5f, 190 * unit};
  pill.halfX = {300 * unit, 0};
  pill.halfY = {0, 34 * unit};
  pill.color = {0.1f, 0.1f, 0.1f, 0.8f};
  pill.shape = UiShape::Rounded;
  list_.AddQuad(pill);
  list_.AddText({toast_, pill.center, 30 * unit, Color::White()});
}

void RenderSystem::SetNotice(std::string notice) {
  notice_ = std::move(notice);
  noticeLines_.clear();
  // Forces a rewrap at the next draw; without it a new text at the same width would still show the
  // old lines.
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
    // Counted in columns (a Chinese character takes two), and never cut inside a character.
    const size_t perLine = std::max<size_t>(16, static_cast<size_t>(w / (size * 0.55f)));
    std::string_view rest = notice_;
    // Text past the sixth line is dropped.
    while (!rest.empty() && noticeLines_.size() < 6) {
      size_t fits = Utf8::FitColumns(rest, perLine);
      if (fits == 0) Utf8::Next(rest, fits);  // one character at least
      // `fits` is a byte count. The search starts at the byte just after the fitting text, so a
      // word that ends exactly at the limit stays whole.
      size_t cut = fits == rest.size() ? rest.size() : rest.rfind(' ', fits);
      if (cut == std::string_view::npos || cut == 0) cut = fits;
      // Without a newline, find gives npos, which never wins the min. A newline at the very front
      // gives an empty line, and the strip below removes it, so the loop still moves on.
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
    // Counts down from the band's top, so the first line is uppermost. With two lines the band is
    // 67 units high and their centres lie at 47.25 and 19.75.
    const float y = bandH - 6 * unit - lineH * (static_cast<float>(i) + 0.5f);
    list_.AddText({noticeLines_[i], {w * 0.5f, y}, size, Color::White()});
  }
}

}  // namespace engine
