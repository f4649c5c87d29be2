#pragma once
#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine {

class SdlPointerSource;

/// How the window opens. [Units: window points; the drawable may have more pixels on a
/// high-DPI screen]
struct WindowSettings {
  /// Empty: the program's title (ProgramNames.h).
  std::string title;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  bool resizable = true;
  /// OpenGL ES 3.0 even where core 3.3 is offered: the phone's and the browser's path.
  bool forceEs = false;
  /// Samples per pixel asked for (smooth edges); a display that refuses them gets half as many,
  /// down to none. 0 asks for none.
  int samples = 4;
  /// Never shown (a window opened only to ask the driver something).
  bool hidden = false;
};

/// What the events of one poll asked for.
struct WindowEvents {
  bool quit = false;
  bool pauseToggled = false;     ///< Escape was pressed
  bool reloadAsked = false;      ///< F5 was pressed: reload changed templates now
  bool resized = false;          ///< the drawable size changed
  bool background = false;       ///< the app went out of sight (another app, a hidden tab)
  bool foreground = false;       ///< and came back
  bool contextRestored = false;  ///< the GL context was lost and is back: remake GL objects
};

/// The desktop window: an SDL2 window with an OpenGL 3.3 core context (an OpenGL ES 3.0 one
/// where core is not offered, as on a phone), high-DPI aware. Turns its events into pointer
/// events for the game, and into quit, pause and resize requests for the loop.
class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// False with `error` set when there is no display or no usable GL context.
  bool Open(const WindowSettings& settings, std::string& error);
  /// Closes the window and its context (everything made in it is gone), so that it can open
  /// again with other settings.
  void Close();
  /// The context is OpenGL ES (shaders in its dialect).
  bool isEs() const { return es_; }
  /// Samples per pixel of the window's framebuffer; 0 without multisampling.
  int samples() const { return samples_; }
  /// The drawable's size. [Units: pixels]
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  /// Reads every pending event; pointer events go to `pointer` (may be null), in pixels from
  /// the bottom-left of the drawable.
  WindowEvents Poll(SdlPointerSource* pointer);
  /// Shows the frame drawn (waits for the display's refresh when vsync is on).
  void Swap();
  /// Vsync took: the swap paces the loop by itself.
  bool vsync() const { return vsync_; }

  /// True when a window could open here at all (a display is reachable).
  static bool DisplayAvailable(std::string& why);

 private:
  void ReadDrawableSize();
  bool TryContext(const WindowSettings& s, uint32_t flags, int profile, int major, int minor,
                  int samples, std::string& error);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  int samples_ = 0;
  bool contextLost_ = false;
  bool contextBack_ = false;
  bool vsync_ = false;
  bool videoInit_ = false;
  int pixelWidth_ = 1;
  int pixelHeight_ = 1;
};

}  // namespace engine
