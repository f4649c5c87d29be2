/*
 * Finds the running binary's folder through /proc/self/exe and tries the candidates in order, each
 * noted in `searched` before it is tested; when that link cannot be read, only the source tree is
 * tried.
 */
#include "app/AssetFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FindAssetFolder(std::vector<std::string>& searched) {
  std::vector<fs::path> candidates;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path bin = exe.parent_path();
    candidates.push_back(bin / "assets");
    candidates.push_back((bin / HOTBONE_INSTALLED_ASSETS).lexically_normal());
  }
  candidates.push_back(HOTBONE_SOURCE_ASSETS);
  for (const fs::path& c : candidates) {
    searched.push_back(c.string());
    if (fs::is_directory(c, ec)) return c.string();
  }
  return {};
}
