// Every shipped template and asset loads without a content error.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/AnimatorController.h"
#include "engine/assets/Resources.h"
#include "engine/audio/SoundBank.h"
#include "engine/fx/EffectBank.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "game/GameTypes.h"
#include "game/effects/MomentEffects.h"

namespace fs = std::filesystem;

// Each .json file under assets goes to the loader its path calls for, and whatever no special case
// claims goes through Resources::Load, so a new kind of asset with its own loader needs its own
// branch here.
TEST(Content, EveryShippedFileLoads) {
  engine::Log::SetQuiet(true);
  const fs::path root = fs::path(HOTBONE_SOURCE_DIR) / "assets";
  engine::Resources::SetRoot(root.string());
  engine::Engine::RegisterEngineTypes();
  RegisterGameTypes();
  int levels = 0, loaded = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // Resource paths carry no extension and use forward slashes on each platform:
    // assets/Level/Level_1.json becomes Level/Level_1, the form the comparisons below expect.
    std::string path = fs::relative(entry.path(), root).replace_extension().generic_string();
    if (path == "ProjectSettings") continue;
    SCOPED_TRACE(path);
    if (path == engine::SoundBank::kResourcePath) {
      engine::SoundBank bank;
      std::string error;
      EXPECT_TRUE(bank.Load(error)) << error;
    } else if (path == MomentEffects::kBankPath) {
      engine::EffectBank bank;
      std::string error;
      EXPECT_TRUE(bank.Load(path, error)) << error;
    } else if (path.rfind("Animator/", 0) == 0) {
      auto controller = engine::AnimatorController::Load(path);
      EXPECT_TRUE(controller) << controller.error;
    } else {
      EXPECT_TRUE(engine::Resources::Load(path)) << engine::Resources::lastError();
    }
    levels += path.rfind("Level/Level_", 0) == 0;
    ++loaded;
  }
  // With few or no files found, the loop would pass without checking much, so the counts set a
  // floor.
  EXPECT_GE(levels, 5);
  EXPECT_GT(loaded, 20);
  // The root is static and would carry over to later tests in the process.
  engine::Resources::SetRoot("");
}
