#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/InputScript.h"
#include "app/PhoneScreens.h"
#include "app/PointerRecorder.h"
#include "app/ReplayControls.h"
#include "app/SimOptions.h"
#include "app/TemplateWatcher.h"
#include "app/WindowSession.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/audio/SoundBank.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/window/FrameTimer.h"
#include "engine/window/SdlPointerSource.h"
#include "engine/window/SdlWindow.h"
#include "game/autoplay/Autoplay.h"

// Everything one window run holds, kept on the heap: the browser calls the frame from its own
// loop after main has returned.
struct WindowSession::Loop {
  using Clock = std::chrono::steady_clock;

  explicit Loop(const SimOptions& o) : options(o) {}

  bool Open();
  /// One frame; false once the run is over.
  bool Frame();
  /// Tears down and prints the summary; the exit code.
  int Finish();
  /// Going to the background (another app, a hidden tab, a locked phone) stops the game's
  /// time and makes the saved progress durable; coming back lets time run again, unless the
  /// user's pause or an advert still holds it.
  void Background(bool away);

  SimOptions options;
  bool screenshot = false;
  bool recording = false;
  bool fixedStep = false;
  engine::SdlWindow window;
  engine::GlRenderer gl;
  std::string font;
  // Declared before the engine, so it outlives the server that feeds it.
  engine::SdlAudioOutput sound;
  engine::SoundBank bank;
  std::unique_ptr<engine::Engine> engine;
  engine::SdlPointerSource mouse;
  std::unique_ptr<Autoplay> autoplay;
  std::unique_ptr<PointerRecorder> recorder;
  std::unique_ptr<engine::RenderSystem> render;
  std::unique_ptr<PhoneScreens> phone;
  std::unique_ptr<TemplateWatcher> watcher;
  std::string shownBroken, shownLevel, shownUnsaved;  // what the notice along the bottom shows
  engine::FrameTimer timer;
  /// Escape's pause and the resizes, recorded with the session when recording.
  ReplayControls controls;
  bool inBackground = false;
  double firstFrameMs = -1.0;
  int64_t ran = 0;
  bool bounded = false;
  Clock::time_point last;
  Clock::time_point deadline;
  int code = 0;
  bool finished = false;
};
