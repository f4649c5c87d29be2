/*
 * Opens an SDL window with an OpenGL context by trying profiles and sample counts until one is
 * accepted, then drains SDL's event queue once per Poll. Open must succeed before Poll or Swap,
 * which use the window without checking it. The drawable size is cached on opening and on each
 * size change, and Poll scales pointer positions with it. In a browser, callbacks record the loss
 * and return of the context in member flags, and the next Poll passes the news on.
 */
#include "engine/window/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/program/ProgramNames.h"
#include "engine/window/SdlPointerSource.h"

namespace engine {

// The window has to go before the video subsystem it lives in. Close leaves that subsystem
// running, so reopening does not start it again and one quit here balances the one start in Open.
SdlWindow::~SdlWindow() {
  Close();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Close() {
  // The context is deleted before its window. Nulling both makes a second Close harmless, which
  // matters because Open and the destructor call it whatever the state.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  samples_ = 0;
  es_ = false;
}

bool SdlWindow::DisplayAvailable(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  // An empty variable counts as unset. This test comes first so that the reason names the
  // variables instead of giving SDL's more general error.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) {
    why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("no display: ") + SDL_GetError();
    return false;
  }
  // SDL counts starts and quits per subsystem, so this trial undoes only its own start and leaves
  // a window that is already open alone.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

bool SdlWindow::Open(const WindowSettings& s, std::string& error) {
  // Hints go in before the video subsystem starts, since SDL may read them only then.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers only
  Close();
  if (!videoInit_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no display: ") + SDL_GetError();
      return false;
    }
    videoInit_ = true;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
  // Core 3.3 first; a phone (or a desktop without it) offers ES 3.0, which the shaders also
  // speak.
  struct Attempt {
    int profile, major, minor;
    bool es;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                              {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
  const bool esOnly = true;  // WebGL 2 and the phone's GL are ES 3.0
#else
  const bool esOnly = s.forceEs;
#endif
  // Each profile with the samples asked for first, then with half as many down to none, where
  // the display refuses them.
  for (const Attempt& a : attempts) {
    if (esOnly && !a.es) continue;
    // With 4 samples asked for, a profile is tried at 4, 2, 1 and 0. The break at 0 is what ends
    // the loop when all are refused, because halving 0 gives 0 again. A refused attempt writes
    // `error` even if a later one succeeds, so the text means something only when Open returns
    // false.
    for (int samples = s.samples; !context_; samples /= 2) {
      if (TryContext(s, flags, a.profile, a.major, a.minor, samples, error)) es_ = a.es;
      if (samples == 0) break;
    }
    if (context_) break;
  }
  if (!context_) return false;
  // The attribute reads and the swap interval below act on the current context.
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  int buffers = 0, samples = 0;
  // The driver may grant a different count from the one requested, so the real one is read back;
  // samples_ stays 0 from Close if there is no multisample buffer.
  if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) == 0 && buffers > 0 &&
      SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) == 0) {
    samples_ = samples;
  }
#ifdef __EMSCRIPTEN__
  // A page may lose its WebGL context (the GPU process restarted, too many contexts); the
  // objects made in it are gone once it comes back.
  auto lost = [](int, const void*, void* self) -> EM_BOOL {
    static_cast<SdlWindow*>(self)->contextLost_ = true;
    return EM_TRUE;  // keeps the browser from giving up on the context
  };
  auto restored = [](int, const void*, void* self) -> EM_BOOL {
    auto* w = static_cast<SdlWindow*>(self);
    if (w->contextLost_) w->contextBack_ = true;
    w->contextLost_ = false;
    return EM_TRUE;
  };
  emscripten_set_webglcontextlost_callback("#canvas", this, EM_FALSE, lost);
  emscripten_set_webglcontextrestored_callback("#canvas", this, EM_FALSE, restored);
#endif
  // True only if vsync was wanted and the driver accepted it. After a refusal the caller cannot
  // count on the swap to pace its loop.
  vsync_ = s.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!s.vsync) SDL_GL_SetSwapInterval(0);
  ReadDrawableSize();
  return true;
}

bool SdlWindow::TryContext(const WindowSettings& s, uint32_t flags, int profile, int major,
                           int minor, int samples, std::string& error) {
  // SDL picks the window's pixel format from these attributes when the window is created, so they
  // are set first and each attempt makes a new window. On failure both window_ and context_ are
  // null again, ready for the next attempt.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Attributes persist between attempts, so the flag is cleared explicitly once samples reach 0.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  const std::string& title = s.title.empty() ? ProgramNames::Get().title : s.title;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                             s.height, flags);
  if (!window_) {
    error = std::string("window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_) return true;
  error = std::string("OpenGL context: ") + SDL_GetError();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  return false;
}

void SdlWindow::ReadDrawableSize() {
  SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
  // A size of at least 1 keeps a width-to-height ratio finite.
  if (pixelWidth_ < 1) pixelWidth_ = 1;
  if (pixelHeight_ < 1) pixelHeight_ = 1;
}

WindowEvents SdlWindow::Poll(SdlPointerSource* pointer) {
  WindowEvents out;
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  // Mouse positions are in window points; the game works in drawable pixels.
  const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowW > 0 ? windowW : 1);
  const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowH > 0 ? windowH : 1);
  // SDL counts y down from the top, the game up from the bottom. In a 540x960 window with a
  // 1080x1920 drawable both scales are 2, so a click at (100, 200) becomes (200, 1520).
  auto fromMouse = [&](int x, int y) {
    return Vec2{static_cast<float>(x) * sx,
                static_cast<float>(pixelHeight_) - static_cast<float>(y) * sy};
  };
  // Finger positions arrive as fractions of the window: (0.5, 0.25) on a 1080x1920 drawable
  // becomes (540, 1440).
  auto fromFinger = [&](float x, float y) {
    return Vec2{x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
  };
  // Out of sight or back: the last word of this poll counts.
  auto away = [&out](bool gone) {
    out.background = gone;
    out.foreground = !gone;
  };
  // Cleared as it is read, so each return of the context is reported by one poll only.
  if (contextBack_) {
    contextBack_ = false;
    out.contextRestored = true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        away(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        away(false);
        break;
      // SDL's own notice that GPU resources must be remade, so it shares the flag with the
      // browser's restored context.
      case SDL_RENDER_DEVICE_RESET:
        out.contextRestored = true;
        break;
      case SDL_KEYDOWN:
        // Flipping instead of setting lets two presses in one poll cancel out. Repeats are
        // skipped, or holding Escape would keep switching the pause on and off.
        if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) out.pauseToggled = !out.pauseToggled;
        if (e.key.keysym.sym == SDLK_AC_BACK) out.pauseToggled = !out.pauseToggled;
        if (e.key.keysym.sym == SDLK_F5 && !e.key.repeat) out.reloadAsked = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          ReadDrawableSize();
          out.resized = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          away(true);
        }
        if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          away(false);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL synthesizes from touches are skipped; the finger cases below
        // already push those, and a touch would otherwise count twice.
        if (pointer && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          pointer->Push(PointerPhase::Down, fromMouse(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (pointer && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          pointer->Push(PointerPhase::Up, fromMouse(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (pointer && e.motion.which != SDL_TOUCH_MOUSEID) {
          pointer->Push(PointerPhase::Move, fromMouse(e.motion.x, e.motion.y));
        }
        break;
      case SDL_FINGERDOWN:
        if (pointer) pointer->Push(PointerPhase::Down, fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (pointer) pointer->Push(PointerPhase::Move, fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (pointer) pointer->Push(PointerPhase::Up, fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      default:
        break;
    }
  }
  return out;
}

// TryContext asks for double buffering, so a drawn frame is not shown until this runs.
void SdlWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
