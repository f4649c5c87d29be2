#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes 8-bit RGBA pixels, top row first, as a PNG. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

/// Reads a PNG as 8-bit RGBA, top row first. False when it cannot be read.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace engine
