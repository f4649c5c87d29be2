/*
 * Finds the user's data directory from the environment and checks or creates it. DataDir only
 * computes a path, with HomeDir as its fallback. MakeDataDir asks DataDirProblem first, so that a
 * bad link or a file in the way gets a readable message, and asks it again about the parents when
 * creation fails.
 */
#include "engine/prefs/DataDir.h"
#include "engine/program/ProgramNames.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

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
  const std::string& name = ProgramNames::Get().name;
  if (name.empty()) return {};
  // Relative values are invalid by the XDG rules and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / name;
  std::filesystem::path home = HomeDir();
  if (home.empty()) return {};
  return home / ".local" / "share" / name;
}

std::string DataDirProblem(const fs::path& dir) {
  std::error_code ec;
  // symlink_status does not follow the link, so a dangling link is told apart from a path that is
  // simply missing, which counts as no problem.
  const fs::file_status link = fs::symlink_status(dir, ec);
  if (fs::is_symlink(link)) {
    const fs::file_status target = fs::status(dir, ec);
    if (!fs::exists(target)) {
      return dir.string() + " is a link to " + fs::read_symlink(dir, ec).string() +
             ", which does not exist";
    }
    if (!fs::is_directory(target)) {
      return dir.string() + " is a link to " + fs::read_symlink(dir, ec).string() +
             ", which is not a directory";
    }
    return {};
  }
  if (fs::exists(link) && !fs::is_directory(link)) return dir.string() + " is not a directory";
  return {};
}

bool MakeDataDir(const fs::path& dir, std::string& why) {
  why = DataDirProblem(dir);
  if (!why.empty()) return false;
  std::error_code ec;
  // create_directories returns true only when it made a directory, so the permissions of one that
  // already exists stay as they are.
  if (fs::create_directories(dir, ec)) fs::permissions(dir, fs::perms::owner_all, ec);
  if (ec) {
    why = "cannot create " + dir.string() + ": " + ec.message();
    // The part of the path that exists says why better than the system's word does.
    std::error_code ignored;
    // Climbs to the nearest ancestor that exists: for /a/b/c with a plain file at /a/b, the
    // message names /a/b. The root is its own parent, which ends the walk.
    for (fs::path up = dir.parent_path(); !up.empty() && up != up.parent_path();
         up = up.parent_path()) {
      if (!fs::exists(fs::symlink_status(up, ignored))) continue;
      if (std::string problem = DataDirProblem(up); !problem.empty())
        why = "cannot create " + dir.string() + ": " + problem;
      break;
    }
    return false;
  }
  return true;
}

}  // namespace engine
