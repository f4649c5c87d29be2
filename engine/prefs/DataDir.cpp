#include "engine/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {
namespace {

std::filesystem::path HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // Services and some shells run without $HOME; the password database still knows.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
}

}  // namespace

std::filesystem::path DataDir() {
  // Relative values are invalid by the XDG rules and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "hotbone";
  std::filesystem::path home = HomeDir();
  if (home.empty()) return {};
  return home / ".local" / "share" / "hotbone";
}

}  // namespace engine
