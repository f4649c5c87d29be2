// What the glyph page costs: building it, rendering a glyph into it the first time it is
// asked for, and finding one already there.
#include <benchmark/benchmark.h>

#include "engine/render/Utf8.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace {

engine::GlyphAtlas& Atlas() {
  static engine::GlyphAtlas atlas;
  static bool built = [] {
    std::string error;
    return atlas.Build(engine::GlyphAtlas::FindFontFile(),
                       engine::GlyphAtlas::FindFallbackFontFile(), 64, error);
  }();
  (void)built;
  return atlas;
}

void Build(benchmark::State& state) {
  for (auto _ : state) {
    engine::GlyphAtlas atlas;
    std::string error;
    benchmark::DoNotOptimize(atlas.Build(engine::GlyphAtlas::FindFontFile(),
                                         engine::GlyphAtlas::FindFallbackFontFile(), 64, error));
  }
  state.counters["page_bytes"] = static_cast<double>(Atlas().pixels().size());
}
BENCHMARK(Build)->Unit(benchmark::kMillisecond);

// A Chinese glyph never asked for before: rendered by SDL_ttf and copied into the page. When
// the page fills it starts over, outside the timing.
void AddChineseGlyph(benchmark::State& state) {
  engine::GlyphAtlas& atlas = Atlas();
  if (!atlas.hasFallback()) {
    state.SkipWithError("no CJK font");
    return;
  }
  atlas.Evict();
  char32_t next = 0x4E00;
  size_t perPage = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(atlas.Of(next++).u0);
    if (atlas.full()) {
      state.PauseTiming();
      perPage = atlas.glyphCount() - 95;
      atlas.Evict();
      state.ResumeTiming();
    }
    if (next > 0x9FFF) next = 0x4E00;
  }
  state.counters["glyphs_per_page"] = static_cast<double>(perPage);
}
BENCHMARK(AddChineseGlyph)->Unit(benchmark::kMicrosecond);

// A toast's text once its glyphs are in: decoding and looking up, as each frame does.
void LookUpToast(benchmark::State& state) {
  engine::GlyphAtlas& atlas = Atlas();
  const std::string_view toast =
      "Kiv SDK \xE6\x9C\xAA\xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96\xE5\xAE\x8C\xE6\x88\x90";
  for (auto _ : state) {
    float width = 0;
    for (size_t at = 0; at < toast.size();)
      width += atlas.Of(engine::Utf8::Next(toast, at)).advance;
    benchmark::DoNotOptimize(width);
  }
  state.counters["code_points"] = static_cast<double>(engine::Utf8::Length(toast));
}
BENCHMARK(LookUpToast);

}  // namespace
