/*
 * Moves RGBA images between memory and PNG files through the stb libraries, whose implementations
 * are compiled into this translation unit.
 */
#include "engine/render/gl/PngFile.h"

// The library is header-only; its own code is not held to our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // A 2 by 2 image needs 16 bytes; the encoder would read past the end of a shorter buffer.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    return false;
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
  int channels = 0;
  // Asking for 4 channels expands grey or RGB files to RGBA; `channels` receives the file's own
  // count.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace engine
