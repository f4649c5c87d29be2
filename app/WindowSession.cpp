#include "app/WindowSession.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/RunSummary.h"
#include "app/StopSignal.h"
#include "app/WindowLoop.h"
#include "engine/audio/AudioServer.h"
#include "engine/input/Screen.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveSync.h"
#include "engine/render/gl/PngFile.h"
#include "game/core/Game.h"
#include "game/effects/MomentEffects.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/WebPage.h"
#endif

namespace {

using Clock = WindowSession::Loop::Clock;
constexpr const char* kMainScene = "Scenes/Main";

// Taken while the program's statics are set up, just before main: the start of the cold start.
const Clock::time_point kProcessStart = Clock::now();

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

bool WindowSession::Possible(std::string& why) { return engine::SdlWindow::DisplayAvailable(why); }

void WindowSession::ShowRefusal(const std::string& why) {
  engine::WindowSettings settings;
  settings.width = options_.windowWidth;
  settings.height = options_.windowHeight;
  settings.fullscreen = options_.fullscreen;
  engine::SdlWindow window;
  engine::GlRenderer gl;
  std::string error;
  const std::string font = engine::GlyphAtlas::FindFontFile();
  if (font.empty() || !window.Open(settings, error) || !gl.Init(window.isEs(), font, error)) return;
  engine::EngineConfig config;
  config.screenWidth = window.pixelWidth();
  config.screenHeight = window.pixelHeight();
  engine::Engine engine(config);
  engine::RenderSystem render(gl);
  render.Attach(engine.world());
  engine::Overlay card;
  card.opaque = true;
  card.Set("ALREADY RUNNING", "Another game holds the saved progress");
  card.AddButton("QUIT");
  render.SetOverlay(&card);
  render.SetNotice(why);
  engine::SdlPointerSource mouse;
  mouse.SetHeld(true);  // taps go to the card
  const bool screenshot = !options_.screenshotPath.empty();
  const bool bounded = options_.framesGiven || screenshot;
  for (int64_t ran = 0; (!bounded || ran < options_.frames) && StopSignal::received() == 0;) {
    const engine::WindowEvents events = window.Poll(&mouse);
    engine::Vec2 tap;
    if (events.quit || events.pauseToggled ||
        (mouse.TakeHeldTap(tap) &&
         card.ButtonAt(tap, window.pixelWidth(), window.pixelHeight()) == 0))
      break;
    if (events.resized) engine.screen().SetSize(window.pixelWidth(), window.pixelHeight());
    engine.Step(engine::Time::kHeadlessDelta);
    ++ran;
    if (screenshot && ran == options_.frames) {
      std::vector<uint8_t> pixels;
      gl.ReadPixels(window.pixelWidth(), window.pixelHeight(), pixels);
      for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
      engine::WritePng(options_.screenshotPath, window.pixelWidth(), window.pixelHeight(), pixels);
    }
    window.Swap();
    if (!window.vsync()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  render.Detach(engine.world());
}

int WindowSession::Run() {
  auto loop = std::make_unique<Loop>(options_);
  if (!loop->Open()) return loop->code;
#ifdef __EMSCRIPTEN__
  // The page's own loop calls the frames, once per display refresh; main returns meanwhile.
  WebPage::Attach(loop.get());
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* l = static_cast<Loop*>(arg);
        if (!l->finished && !l->Frame()) {
          l->finished = true;
          l->Finish();
          emscripten_cancel_main_loop();
        }
      },
      loop.release(), 0, 0);
  return kRunsOn;
#else
  while (loop->Frame()) {
  }
  return loop->Finish();
#endif
}

bool WindowSession::Loop::Open() {
  engine::WindowSettings settings;
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  settings.fullscreen = options.fullscreen;
  settings.forceEs = options.gles;
  settings.samples = options.msaa;
  screenshot = !options.screenshotPath.empty();
  // A recording steps fixed frames, as sim does, so that its replay is exact: real frame
  // deltas would have to be recorded and fed back through every timer and physics step.
  recording = !options.recordPath.empty();
  fixedStep = screenshot || recording;
  settings.vsync = !screenshot;
  std::string error;
  code = 1;
  // A rasteriser on the processor takes about three times as long for a frame with
  // multisampling, which would cost it 60 frames a second: it draws without unless asked. A
  // hidden window asks the driver first, so the window shown is opened once.
  std::string softRenderer;
  if (settings.samples > 0 && !options.msaaGiven) {
    engine::WindowSettings probeSettings = settings;
    probeSettings.title = "GL probe";
    probeSettings.samples = 0;
    probeSettings.hidden = true;
    probeSettings.fullscreen = false;
    engine::SdlWindow probe;
    if (probe.Open(probeSettings, error)) {
      const std::string renderer = engine::GlRenderer::RendererName();
      if (engine::GlRenderer::IsSoftwareRasteriser(renderer)) {
        settings.samples = 0;
        softRenderer = renderer;
      }
    }
  }
  if (!window.Open(settings, error)) {
    std::fprintf(stderr, "hotbone: cannot open the window: %s\n", error.c_str());
    return false;
  }
  if (!softRenderer.empty()) {
    std::printf(
        "hotbone: %s draws on the processor: edges without multisampling (--msaa 4 "
        "asks for it anyway)\n",
        softRenderer.c_str());
  }
  font = engine::GlyphAtlas::FindFontFile();
  if (font.empty()) {
    std::fprintf(stderr,
                 "hotbone: no font found (install fonts-dejavu-core or set HOTBONE_FONT)\n");
    return false;
  }
  const std::string fallbackFont = engine::GlyphAtlas::FindFallbackFontFile();
  if (fallbackFont.empty()) {
    std::fprintf(stderr,
                 "hotbone: no CJK font found, Chinese texts draw as a replacement mark (install "
                 "fonts-wqy-microhei or set HOTBONE_FALLBACK_FONT)\n");
  }
  if (!gl.Init(window.isEs(), font, error, fallbackFont)) {
    std::fprintf(stderr, "hotbone: cannot draw: %s\n", error.c_str());
    return false;
  }
  if (!fallbackFont.empty() && !gl.atlas().hasFallback()) {
    std::fprintf(stderr,
                 "hotbone: cannot open the font %s, Chinese texts draw as a replacement mark\n",
                 fallbackFont.c_str());
  }
  gl.SetFinishEachFrame(true);  // so the frame timer's render time is the whole cost
  // The phone's and the browser's path, said when taken.
  if (window.isEs()) std::printf("hotbone: drawing through OpenGL ES 3.0\n");
  if (window.samples() == 0 && settings.samples > 0) {
    std::printf("hotbone: edges without multisampling: the display offers none\n");
  }

  engine::EngineConfig config;
  config.seed = options.seed;
  config.screenWidth = window.pixelWidth();
  config.screenHeight = window.pixelHeight();
  engine = std::make_unique<engine::Engine>(config);
  engine::PointerSource* pointer = &mouse;
  if (options.autoplay) {
    autoplay = std::make_unique<Autoplay>(engine->world(), options.seed);
    pointer = autoplay.get();
  }
  if (recording) {
    recorder = std::make_unique<PointerRecorder>(*pointer);
    pointer = recorder.get();
    // The saved progress the game is about to read, so the replay starts from the same.
    controls.Record(options.seed, engine->run().prefs(), window.pixelWidth(), window.pixelHeight());
  }
  engine->SetPointerSource(pointer);
  render = std::make_unique<engine::RenderSystem>(gl);
  render->Attach(engine->world());
  // A run without sound is still a run: say why once and play on.
  if (!bank.Load(error) || !sound.Open(error)) {
    std::printf("hotbone: no sound: %s\n", error.c_str());
  } else {
    engine->audio().SetFixedFrames(fixedStep);
    engine->audio().SetOutput(&sound, bank);
  }
  // Effects are for the eye only: a bank that does not load leaves them off.
  if (!MomentEffects::Load(engine->effects(), error)) {
    std::printf("hotbone: no effects: %s\n", error.c_str());
  }
  if (!engine->LoadScene(kMainScene)) return false;
  phone = std::make_unique<PhoneScreens>(engine->run(), !options.autoplay);

  // Templates changed on disk are taken up as the game runs; not while recording or taking a
  // screenshot, whose frames must come from the templates as they were at the start.
  if (!fixedStep) watcher = std::make_unique<TemplateWatcher>();
  bounded = options.framesGiven || screenshot;
  last = Clock::now();
  deadline = last;
  code = 0;
  return true;
}

void WindowSession::Loop::Background(bool away) {
  if (away == inBackground) return;
  inBackground = away;
  engine->world().time().Hold(engine::TimeHold::kInBackground, away);
  render->SetPaused(away || controls.paused());
  if (away) {
    engine::SyncSavedFiles();
  } else {
    // The time away is no frame's delta.
    last = Clock::now();
  }
}

bool WindowSession::Loop::Frame() {
  constexpr int64_t kWatchEvery = 30;  // frames: half a second
  if ((bounded && ran >= options.frames) || StopSignal::received() != 0) return false;
  const Clock::time_point start = Clock::now();
  // Events first: a press read now moves the joystick and the player in this very frame.
  engine::WindowEvents events = window.Poll(&mouse);
  if (events.quit) return false;
  // A recording or a screenshot steps fixed frames whatever is on screen: its replay knows
  // only the pauses it recorded.
  if (!fixedStep && events.background) Background(true);
  if (!fixedStep && events.foreground) Background(false);
  if (events.contextRestored) {
    std::string error;
    if (!gl.Init(window.isEs(), font, error)) {
      std::fprintf(stderr, "hotbone: cannot draw again after the GL context was lost: %s\n",
                   error.c_str());
      code = 1;
      return false;
    }
  }
  const int64_t frame = ran + 1;
  if (events.resized) controls.Resize(*engine, frame, window.pixelWidth(), window.pixelHeight());
  if (events.pauseToggled) {
    const bool paused = controls.TogglePause(*engine, frame);
    render->SetPaused(paused || inBackground);
  }
  if (watcher && (events.reloadAsked || ran % kWatchEvery == 0)) {
    watcher->Poll();
    // F5: the level again at once, built from the templates as they are now.
    if (events.reloadAsked) Game::ins()->NextGame();
  }
  // Along the bottom: templates that do not load, what the level check found in the level
  // being played, and progress that is not saved (the player's to know, until a save
  // succeeds). Rebuilt only when one of them changes.
  const std::string_view unsaved = engine->run().prefs().saveProblem();
  if (ran % kWatchEvery == 0 || events.reloadAsked || unsaved != shownUnsaved) {
    static const std::string kNone;
    const std::string& broken = watcher ? watcher->error() : kNone;
    const std::string& level = Game::ins()->levelProblems;
    if (broken != shownBroken || level != shownLevel || unsaved != shownUnsaved) {
      shownBroken = broken;
      shownLevel = level;
      shownUnsaved = unsaved;
      std::string notice;
      for (const std::string& part :
           {broken, level, shownUnsaved.empty() ? kNone : "progress not saved: " + shownUnsaved}) {
        if (part.empty()) continue;
        if (!notice.empty()) notice += '\n';
        notice += part;
      }
      render->SetNotice(std::move(notice));
    }
  }
  // An advert or a dialog over the game takes the taps; the game gets none until it goes.
  const bool paused = controls.paused();
  engine::Vec2 tap;
  if (!paused && phone->covering() && mouse.TakeHeldTap(tap)) {
    phone->Tap(tap, window.pixelWidth(), window.pixelHeight());
  }
  phone->Update(*render, Seconds(start.time_since_epoch()));
  mouse.SetHeld(paused || phone->covering());
  const float delta =
      fixedStep ? engine::Time::kHeadlessDelta : static_cast<float>(Seconds(start - last));
  last = start;
  engine->Step(delta);
  ++ran;
  if (screenshot && ran == options.frames) {
    std::vector<uint8_t> pixels;
    gl.ReadPixels(window.pixelWidth(), window.pixelHeight(), pixels);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!engine::WritePng(options.screenshotPath, window.pixelWidth(), window.pixelHeight(),
                          pixels)) {
      std::fprintf(stderr, "hotbone: cannot write %s\n", options.screenshotPath.c_str());
      code = 1;
    }
  }
  const Clock::time_point beforeSwap = Clock::now();
  window.Swap();
  const Clock::time_point shown = Clock::now();
  if (firstFrameMs < 0) firstFrameMs = Seconds(shown - kProcessStart) * 1000.0;
  const double work = Seconds(shown - start);
  const double renderSeconds = render->lastSeconds() + Seconds(shown - beforeSwap);
  // Without vsync the loop keeps the target rate itself; the browser paces its own loop.
  const int target = engine->world().time().targetFrameRate;
#ifndef __EMSCRIPTEN__
  if (!screenshot && !window.vsync() && target > 0) {
    deadline +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    if (deadline < shown) deadline = shown;
    std::this_thread::sleep_until(deadline);
  }
#else
  (void)target;
#endif
  timer.Record(Seconds(Clock::now() - start), work, renderSeconds);
  return true;
}

int WindowSession::Loop::Finish() {
  const std::string summary = RunSummaryLine();
  engine->Quit();
  engine->Step(0.0f);
  render->Detach(engine->world());
  engine->audio().SetOutput(nullptr, bank);
  // A file driver keeps only what was played out, and fixed frames run ahead of real time.
  sound.Close(sound.driver() == "disk" ? 120.0 : 0.0);
  if (recording) {
    std::string error;
    if (!WriteInputScript(options.recordPath, controls.Recorded(ran), recorder->events(), error)) {
      std::fprintf(stderr, "hotbone: cannot write the recording: %s\n", error.c_str());
      code = 1;
    }
  }

  engine::FrameTimer::Stats s = timer.Summary();
  if (firstFrameMs < 0) {
    std::printf("hotbone: window %dx%d pixels, no frame drawn\n", window.pixelWidth(),
                window.pixelHeight());
    return code;
  }
  std::printf("hotbone: window %dx%d pixels, %lld frames, first frame drawn %.0f ms after start\n",
              window.pixelWidth(), window.pixelHeight(), static_cast<long long>(ran), firstFrameMs);
  std::printf(
      "frame time: median %.2f ms, p99 %.2f ms; busy: median %.2f ms, p99 %.2f ms; rendering: "
      "median %.2f ms, p99 %.2f ms (%zu frames)\n",
      s.medianFrame, s.p99Frame, s.medianWork, s.p99Work, s.medianRender, s.p99Render, s.frames);
  if (screenshot && code == 0) std::printf("screenshot: %s\n", options.screenshotPath.c_str());
  if (recording && code == 0) {
    std::printf("recording: %s (replay: hotbone sim --input %s)\n", options.recordPath.c_str(),
                options.recordPath.c_str());
  }
  std::printf("%s\n", summary.c_str());
  return code;
}
