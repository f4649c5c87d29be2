// Live reload: templates changed on disk replace the cached ones; one that does not load keeps
// the old one and says what is wrong, until it is mended.
#include "app/TemplateWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunHotbone.h"
#include "engine/assets/Resources.h"
#include "engine/trace/Log.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {

class TemplateWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    fs::create_directories(dir_.path() / "Level");
    fs::create_directories(dir_.path() / "UI");
    Write("Level/Level_1", Level("A", "30"));
    Write("UI/Panel", R"({"name": "Panel"})");
    const char* old = std::getenv("HOTBONE_ASSETS");
    oldAssets_ = old ? old : "";
    hadAssets_ = old != nullptr;
    ::setenv("HOTBONE_ASSETS", dir_.path().c_str(), 1);
    engine::Resources::SetRoot("");  // looks again, and finds the variable
  }
  void TearDown() override {
    if (hadAssets_) {
      ::setenv("HOTBONE_ASSETS", oldAssets_.c_str(), 1);
    } else {
      ::unsetenv("HOTBONE_ASSETS");
    }
    engine::Resources::SetRoot("");
  }

  static std::string Level(const std::string& name, const std::string& distance) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Level", "maxDistance": )" +
           distance + "}]}";
  }
  // Each write looks newer than the last, however coarse the file system's clock.
  void Write(const std::string& resource, const std::string& text) {
    const fs::path file = dir_.path() / (resource + ".json");
    std::ofstream(file, std::ios::trunc) << text;
    stamp_ += std::chrono::seconds(1);
    fs::last_write_time(file, stamp_);
  }
  static std::string RootName(const char* resource) {
    auto prefab = engine::Resources::LoadPrefab(resource);
    return prefab ? prefab->root().name : "(none)";
  }

  ScratchDir dir_{"hb_live_reload"};
  fs::file_time_type stamp_ = fs::file_time_type::clock::now();
  std::string oldAssets_;
  bool hadAssets_ = false;
};

TEST_F(TemplateWatcherTest, ChangedTemplatesReplaceTheCachedOnesAndBrokenOnesKeepThem) {
  TemplateWatcher watcher;
  EXPECT_EQ(watcher.watched(), 2u);
  ASSERT_EQ(RootName("Level/Level_1"), "A");
  ASSERT_EQ(RootName("UI/Panel"), "Panel");
  EXPECT_FALSE(watcher.Poll()) << "nothing changed";

  Write("Level/Level_1", Level("B", "30"));
  EXPECT_TRUE(watcher.Poll());
  EXPECT_EQ(RootName("Level/Level_1"), "B");
  EXPECT_EQ(watcher.error(), "");

  // Broken: the old template stays, and the error names the file from the assets folder, the
  // object and the field.
  Write("Level/Level_1", Level("C", "\"far\""));
  Write("UI/Panel", R"({"name": "Panel", "components": [{"type": "NoSuchType"}]})");
  engine::Log::ClearRecent();
  EXPECT_FALSE(watcher.Poll());
  EXPECT_EQ(RootName("Level/Level_1"), "B");
  EXPECT_EQ(RootName("UI/Panel"), "Panel");
  const std::string error = watcher.error();
  EXPECT_EQ(error.rfind("Level/Level_1.json: object \"C\"", 0), 0u) << error;
  EXPECT_NE(error.find("field \"maxDistance\""), std::string::npos) << error;
  EXPECT_NE(error.find("\nUI/Panel.json: "), std::string::npos) << error;
  EXPECT_NE(error.find("NoSuchType"), std::string::npos) << error;
  EXPECT_EQ(error.find(dir_.path().string()), std::string::npos) << error;
  // The log (standard error) hears each error once, not at every look.
  const std::vector<std::string> said = engine::Log::Recent();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0] + "\n" + said[1], error);
  EXPECT_FALSE(watcher.Poll());
  EXPECT_EQ(watcher.error(), error) << "still broken, still said";
  EXPECT_EQ(engine::Log::Recent().size(), 2u) << "said once";

  // A file gone for a moment (saved by rename) keeps the old template and its error.
  fs::remove(dir_.path() / "UI/Panel.json");
  EXPECT_FALSE(watcher.Poll());
  EXPECT_EQ(RootName("UI/Panel"), "Panel");

  // Mended: taken up, and its error goes; the other's stays.
  Write("Level/Level_1", Level("D", "12"));
  EXPECT_TRUE(watcher.Poll());
  EXPECT_EQ(RootName("Level/Level_1"), "D");
  EXPECT_EQ(watcher.error().find("Level_1"), std::string::npos) << watcher.error();
  EXPECT_NE(watcher.error().find("UI/Panel.json"), std::string::npos) << watcher.error();
  Write("UI/Panel", R"({"name": "Panel2"})");
  EXPECT_TRUE(watcher.Poll());
  EXPECT_EQ(RootName("UI/Panel"), "Panel2");
  EXPECT_EQ(watcher.error(), "");
}

}  // namespace
