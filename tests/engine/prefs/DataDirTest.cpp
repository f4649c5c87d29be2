/*
 * Checks that an absolute XDG_DATA_HOME decides the data directory, and that an unset, empty or
 * relative one gives way to .local/share under HOME, with both variables overridden for one case
 * at a time and then put back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/prefs/DataDir.h"

namespace engine {
namespace {

/// Sets or unsets an environment variable for one scope.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // Copied into a string, since the pointer from getenv may not survive the change below. No
    // value means it was unset.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirTest, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg/hotbone"},
      {nullptr, "/home/u", "/home/u/.local/share/hotbone"},
      {"", "/home/u", "/home/u/.local/share/hotbone"},
      {"relative/dir", "/home/u", "/home/u/.local/share/hotbone"},
  };
  for (const Case& c : cases) {
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(DataDir().string(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace engine
