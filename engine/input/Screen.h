#pragma once

namespace engine {

class World;

/// Pixel size of the display the game draws on. Installed as a world service by the app;
/// worlds without one see the headless portrait phone screen.
class Screen {
 public:
  static constexpr int kHeadlessWidth = 1080;
  static constexpr int kHeadlessHeight = 1920;

  Screen() = default;
  Screen(int width, int height) { SetSize(width, height); }

  int width() const { return width_; }
  int height() const { return height_; }
  /// Sizes below one pixel are raised to one.
  void SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }
  /// Width over height.
  float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

  /// The world's screen service, or the headless default when there is none (or no world).
  static const Screen& Of(const World* world);

 private:
  int width_ = kHeadlessWidth;
  int height_ = kHeadlessHeight;
};

}  // namespace engine
