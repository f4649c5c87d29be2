/*
 * Runs start-up, level changes, saved progress and UI panels together against a scratch assets
 * folder and an in-memory preference store. The fixture writes the JSON templates and resets the
 * singletons, then Boot creates a world whose MainClient starts the game from its creation hook.
 * Stored values and template files that should affect start-up must therefore be in place before
 * Boot. Tests then drive Game, VornUser and UIManager and check the world, the store, the log and
 * the trace. Replaced objects and changed gold are settled at the end of a frame, so many checks
 * come after a Step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/random/Random.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoreTypes.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/MainClient.h"
#include "game/core/UIManager.h"
#include "game/core/VornUser.h"

namespace fs = std::filesystem;

namespace {

// A scratch assets folder with numbered level templates, panels and a main scene.
class LevelFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Engine::RegisterEngineTypes();
    RegisterCoreTypes(engine::TypeRegistry::Global());
    // The process id keeps test processes running at the same time out of each other's folders,
    // and the removal below clears what an earlier process with the same id left.
    dir_ = fs::temp_directory_path() / ("hb_levels_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Level");
    fs::create_directories(dir_ / "UI");
    for (int i = 1; i <= 5; ++i) {
      // The stream is a temporary, so the file is flushed and closed at the end of the statement,
      // before anything loads it. The position and rotation are non-zero so that a test can see
      // them being reset when the level is placed.
      std::ofstream(dir_ / "Level" / ("Level_" + std::to_string(i) + ".json"))
          << R"({"name":"Level_)" << i << R"(","position":[3,0,4],"rotation":[0,45,0],
               "children":[{"name":"Bound"}]})";
    }
    // Panels stretch over the canvas, as the shipped ones do, and carry offsets a designer
    // left: 100 units kept free at the bottom, 60 units overhanging at the top.
    for (const char* panel : {"MainPanel", "SettlePanel", "FailPanel"}) {
      // With a centred pivot the lower offset is 80 + 20 = 100 and the upper one 80 - 20 = 60,
      // which are the two offsets described above.
      std::ofstream(dir_ / "UI" / (std::string(panel) + ".json"))
          << R"({"name":")" << panel << R"(","components":[{"type":"RectTransform",
               "anchorMin":[0,0],"anchorMax":[1,1],"anchoredPosition":[0,80],
               "sizeDelta":[0,-40]}]})";
    }
    ::setenv("HOTBONE_ASSETS", dir_.c_str(), 1);
    engine::Resources::SetRoot("");
    // A new store for each test keeps a level or gold amount saved by one test from being read by
    // the next.
    engine::RunContext::Current().SetPrefs(std::make_unique<engine::MemoryPrefStore>());
    EventUtil::Clear();
    // These are static functions with one signature, so a single list of pointers holds them. The
    // state they reset would otherwise carry over between tests in one process.
    for (auto reset : {&MainClient::ResetApplicationQuit, &UIManager::ResetApplicationQuit,
                       &VornUser::ResetApplicationQuit}) {
      reset();
    }
    Game::ins()->Dispose();
  }
  void TearDown() override {
    // The world goes first, while the game singleton, the event bus and the assets its teardown
    // might still use are in place.
    world_.reset();
    Game::ins()->Dispose();
    EventUtil::Clear();
    ::unsetenv("HOTBONE_ASSETS");
    engine::Resources::SetRoot("");
    fs::remove_all(dir_);
  }
  // Builds the main scene: canvas first, then the application root, whose creation hook starts
  // everything.
  void Boot(int maxLevel, int storedLevel = 0, const std::string& projectName = "GAME") {
    // Zero stands for a fresh install and writes no key. The value has to be stored before the
    // client exists, because its creation hook reads it.
    if (storedLevel)
      engine::RunContext::Current().prefs().SetInt(projectName + "_LEVELID", storedLevel);
    // When a test boots twice, the new world is constructed before the assignment destroys the old
    // one, so it is made current after that.
    world_ = std::make_unique<engine::World>();
    world_->MakeCurrent();
    world_->CreateObject("Canvas");
    engine::GameObject* app = world_->CreateObject("App");
    // The batch holds the creation hook back until EndCreationBatch. Without it the hook would run
    // inside AddComponent, before maxLevel and projectName are set.
    world_->BeginCreationBatch();
    auto* client = app->AddComponent<MainClient>();
    client->maxLevel = maxLevel;
    client->projectName = projectName;  // a designer value, set before the creation hook
    world_->EndCreationBatch();
  }
  int CountNamed(const std::string& name) {
    int n = 0;
    // A replaced root can stay listed until the frame ends, so objects already marked for
    // destruction are not counted.
    for (auto* root : world_->roots()) n += root->name() == name && !root->destroying();
    return n;
  }
  fs::path dir_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace

TEST_F(LevelFlowTest, FreshInstallLoadsTemplateOneAtTheOriginAndOpensTheMainPanel) {
  Boot(5);
  Game* game = Game::ins();
  EXPECT_EQ(game->level, 1);
  EXPECT_EQ(game->curLevel, 1);
  EXPECT_EQ(world_->time().targetFrameRate, 60);
  ASSERT_TRUE(game->gameNode);
  EXPECT_EQ(game->gameNode->name(), "Game");
  ASSERT_TRUE(game->levelNode);
  EXPECT_EQ(game->levelNode->name(), "Level_1");
  EXPECT_EQ(game->levelNode->transform()->parent(), game->gameNode->transform());
  // The template file asks for (3, 0, 4) and a turn of 45 degrees, so zeros here and below mean
  // that the loader overrode both.
  EXPECT_EQ(game->levelNode->transform()->position(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(game->levelNode->transform()->eulerAngles().y, 0.0f, 1e-3f);
  world_->Step();
  engine::GameObject* canvas = world_->Find("Canvas");
  ASSERT_EQ(canvas->transform()->childCount(), 1);
  EXPECT_EQ(canvas->transform()->GetChild(0)->gameObject()->name(), "MainPanel");
}

TEST_F(LevelFlowTest, TemplateChoiceBeyondTheLastTemplate) {
  struct Case {
    // lo and hi bound the template that may be chosen. Level 5 of 5 still uses template 5, but
    // level 6 draws from 1 to 4, leaving out the last. With a single template that range would be
    // empty, and the choice has to stay at 1.
    int maxLevel, stored, lo, hi;
  } cases[] = {{5, 5, 5, 5}, {5, 6, 1, 4}, {1, 2, 1, 1}, {1, 9, 1, 1}, {5, 3, 3, 3}};
  for (const auto& c : cases) {
    Boot(c.maxLevel, c.stored);
    Game* game = Game::ins();
    bool sawLow = false, sawHigh = false;
    // With even draws over four templates, a given end of the range is missed in all 40 rounds
    // about once in 100,000 runs.
    for (int i = 0; i < 40; ++i) {
      game->NextGame();
      // The player's level stays as stored; only the template varies.
      EXPECT_EQ(game->level, c.stored);
      EXPECT_GE(game->curLevel, c.lo);
      EXPECT_LE(game->curLevel, c.hi);
      sawLow |= game->curLevel == c.lo;
      sawHigh |= game->curLevel == c.hi;
      world_->Step();
    }
    EXPECT_TRUE(sawLow && sawHigh) << "draws should cover " << c.lo << ".." << c.hi;
  }
}

TEST_F(LevelFlowTest, NextGameLeavesOneGameObjectAndAnnouncesAfterTheNewLevelExists) {
  Boot(5);
  struct Watcher {
    bool levelReady = false;
    void On(EventArgs& e) {
      Game* g = Game::ins();
      // Checking destroying() matters because the old level node survives until the end of the
      // frame and would otherwise pass for the new one.
      levelReady = !e.args.has_value() && g->levelNode && !g->levelNode->destroying();
    }
  } watcher;
  EventUtil::AddListener(GameEvent::GAME_NEXT, EventHandler::Of(&watcher, &Watcher::On));
  Game::ins()->OnGameWin();  // raises the stored level
  EXPECT_EQ(engine::RunContext::Current().prefs().GetInt("GAME_LEVELID", 0), 2);
  Game::ins()->NextGame();
  EXPECT_TRUE(watcher.levelReady);
  EXPECT_EQ(Game::ins()->curLevel, 2);
  world_->Step();
  EXPECT_EQ(CountNamed("Game"), 1);
  // After a loss the same level comes again.
  Game::ins()->OnGameEnd();
  Game::ins()->NextGame();
  EXPECT_EQ(Game::ins()->curLevel, 2);
}

TEST_F(LevelFlowTest, AMissingTemplateFallsBackToTemplateOneWithoutAHalfBuiltLevel) {
  fs::remove(dir_ / "Level" / "Level_3.json");
  engine::RunContext::Current().prefs().SetInt("GAME_LEVELID", 3);
  // Drops older log lines, so the fallback message found below comes from this boot.
  engine::Log::ClearRecent();
  Boot(5);
  EXPECT_EQ(Game::ins()->curLevel, 1);
  EXPECT_EQ(Game::ins()->levelNode->name(), "Level_1");
  // The fallback changes the template only; the player's progress stays at level 3.
  EXPECT_EQ(Game::ins()->level, 3);
  EXPECT_TRUE(engine::Log::Contains("falling back to Level/Level_1"));
  EXPECT_EQ(CountNamed("Game"), 1);

  fs::remove(dir_ / "Level" / "Level_1.json");
  // Level_1 was loaded during Boot, so a cached copy could hide that its file is gone.
  engine::Resources::ClearCache();
  Game::ins()->NextGame();
  world_->Step();
  EXPECT_EQ(CountNamed("Game"), 0);  // nothing half-built
  EXPECT_FALSE(Game::ins()->levelNode);
  EXPECT_TRUE(engine::Log::Contains("no level is built"));
}

TEST_F(LevelFlowTest, LevelLoadsAndPanelsAreTraced) {
  // Capturing starts before Boot because the level line is written while the creation hook runs.
  engine::RunContext::Current().trace().Capture();
  Boot(5);
  world_->Step();
  // auto makes a copy here, so the lines stay usable after the trace is closed.
  auto lines = engine::RunContext::Current().trace().captured();
  engine::RunContext::Current().trace().Close();
  auto has = [&](const std::string& fragment) {
    for (const auto& l : lines) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(R"("kind":"level","level":1,"template":1)"));
  EXPECT_TRUE(has(R"("kind":"panel","op":"open","path":"UI/MainPanel")"));
}

TEST_F(LevelFlowTest, ProgressPersistsUnderTheProjectKeys) {
  Boot(5);
  VornUser* user = VornUser::ins();
  EXPECT_EQ(user->levelId, 1);
  EXPECT_EQ(user->goldCount, 0);
  // 105 through AddGold and 210 added directly make the 315 expected in the store after the frame.
  user->AddGold(105);
  user->goldCount += 210;
  user->SaveGold();
  auto& store = engine::RunContext::Current().prefs();
  engine::Trace& trace = engine::RunContext::Current().trace();
  // Gold goes to the store once, at the end of the frame, however often it changed in it.
  EXPECT_EQ(store.GetInt("GAME_GOLDNUM", -1), -1);
  trace.Capture();
  world_->Step();
  EXPECT_EQ(store.GetInt("GAME_GOLDNUM", -1), 315);
  auto count = [&](const std::string& fragment) {
    int n = 0;
    for (const auto& l : trace.captured()) n += l.find(fragment) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count(R"("kind":"gold","value":315)"), 1);
  // A level raised saves at once, and takes the gold not yet saved with it in the same save.
  user->goldCount += 105;
  user->SaveGold();
  // Empties the capture so that the counts below cover addLevel alone. The gold is now 315 + 105 =
  // 420.
  trace.ClearCaptured();
  user->addLevel();
  EXPECT_EQ(store.GetInt("GAME_LEVELID", -1), 2);
  EXPECT_EQ(store.GetInt("GAME_GOLDNUM", -1), 420);
  EXPECT_EQ(count(R"("kind":"pref","key":"GAME_LEVELID","value":2)"), 1);
  EXPECT_EQ(count(R"("kind":"pref","key":"GAME_GOLDNUM","value":420)"), 1);
  EXPECT_EQ(count(R"("kind":"saved")"), 1);
  ASSERT_FALSE(trace.captured().empty());
  // The saved line must come last, after both values were written, so that one save covers the two
  // of them.
  EXPECT_NE(trace.captured().back().find(R"("kind":"saved")"), std::string::npos);
  trace.Close();
  // Clears the stored keys but not the fields; Init then reads the empty store and returns to
  // level 1.
  user->ClearUser();
  EXPECT_FALSE(store.HasKey("GAME_LEVELID"));
  EXPECT_EQ(user->levelId, 2);  // memory keeps the old values
  user->Init();
  EXPECT_EQ(user->levelId, 1);
  MainClient::ins()->projectName = "OTHER";  // the prefix is read at every save
  user->SaveGold();
  // Writes the pending gold right away, without waiting for a Step.
  user->FlushGold();
  EXPECT_TRUE(store.HasKey("OTHER_GOLDNUM"));
}

// A stored level below 1 (edited by hand, or wrapped by an older build) reads as level 1 with
// a line that says so; at the int limit a win and gold stay there instead of turning negative.
TEST_F(LevelFlowTest, LevelsBelowOneReadAsOneAndValuesHoldAtTheLimit) {
  Boot(5);
  VornUser* user = VornUser::ins();
  auto& store = engine::RunContext::Current().prefs();
  struct Stored {
    int level;
    int reads;
  };
  // The warning is expected for the three values below 1 and must be absent for 1 and INT_MAX,
  // which read back unchanged.
  for (const Stored& c :
       {Stored{0, 1}, Stored{-5, 1}, Stored{INT_MIN, 1}, Stored{1, 1}, Stored{INT_MAX, INT_MAX}}) {
    SCOPED_TRACE(c.level);
    engine::Log::ClearRecent();
    store.SetInt("GAME_LEVELID", c.level);
    user->Init();
    EXPECT_EQ(user->levelId, c.reads);
    EXPECT_EQ(engine::Log::Contains("stored level " + std::to_string(c.level) + " is below 1"),
              c.level < 1);
  }
  struct Add {
    int gold;
    int add;
    int result;
  };
  // The first row would pass the limit by 55 and the third lands exactly on it. Keep the ordinary
  // row last: it leaves goldCount at 105, which the final check of this test expects in the store.
  for (const Add& c : {Add{INT_MAX - 50, 105, INT_MAX}, Add{INT_MAX, 1, INT_MAX},
                       Add{INT_MAX - 105, 105, INT_MAX}, Add{0, 105, 105}}) {
    user->goldCount = c.gold;
    user->AddGold(c.add);
    EXPECT_EQ(user->goldCount, c.result) << c.gold << " + " << c.add;
  }
  user->levelId = INT_MAX;
  // At the limit the level cannot rise, yet the call still saves, and takes the pending gold
  // along.
  user->addLevel();
  EXPECT_EQ(user->levelId, INT_MAX);
  EXPECT_EQ(store.GetInt("GAME_LEVELID"), INT_MAX);
  EXPECT_EQ(store.GetInt("GAME_GOLDNUM"), 105);  // the pending gold went with the level
}

TEST_F(LevelFlowTest, PanelsOpenOnceCloseByInstanceAndReopenFresh) {
  Boot(5);
  UIManager* ui = UIManager::ins();
  engine::GameObject* canvas = world_->Find("Canvas");
  ui->openView("UI/MainPanel");
  // Boot has opened this panel already, so repeated calls must find the existing one and leave a
  // single child.
  ui->openView("UI/MainPanel");
  EXPECT_EQ(canvas->transform()->childCount(), 1);
  ui->openView("UI/SettlePanel");
  engine::GameObject* settle = ui->uilist["UI/SettlePanel"].get();
  EXPECT_EQ(canvas->transform()->GetChild(1)->gameObject(), settle);  // drawn on top
  settle->SetActive(false);
  ui->openView("UI/SettlePanel");
  EXPECT_TRUE(settle->activeSelf());  // re-shown, not rebuilt
  // The raw pointer dangles once the panel is destroyed. The Ref turns false instead, so it can be
  // tested after the Step.
  engine::Ref<engine::GameObject> old(settle);
  ui->closeView(settle);
  world_->Step();
  EXPECT_FALSE(old);
  ui->openView("UI/SettlePanel");
  EXPECT_TRUE(ui->uilist["UI/SettlePanel"]);
  EXPECT_NE(ui->uilist["UI/SettlePanel"].get(), nullptr);

  // A child of the canvas that openView did not create is unknown to the manager, so closeView
  // must leave it alone.
  engine::GameObject* stranger = world_->CreateObject("Stranger", canvas->transform());
  ui->closeView(stranger);
  world_->Step();
  EXPECT_FALSE(stranger->destroying());
  size_t open = ui->uilist.size();
  ui->openView("UI/NoSuchPanel");
  // A panel that fails to load must not leave an entry behind in the list.
  EXPECT_EQ(ui->uilist.size(), open);
}

TEST_F(LevelFlowTest, OpeningAPanelClearsItsUpperRightOffsetAndKeepsTheLowerLeft) {
  Boot(5);
  for (const char* path : {"UI/SettlePanel", "UI/FailPanel"}) {
    UIManager::ins()->openView(path);
    engine::GameObject* panel = UIManager::ins()->uilist[path].get();
    ASSERT_NE(panel, nullptr) << path;
    auto* rect = panel->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    // The template starts at (0, 60) here and (0, 100) below. Opening zeroes the first and keeps
    // the second.
    EXPECT_EQ(rect->offsetMax(), (engine::Vec2{0, 0})) << path;
    EXPECT_EQ(rect->offsetMin(), (engine::Vec2{0, 100})) << path;
  }
}

TEST_F(LevelFlowTest, AProjectNameOtherThanTheDefaultKeysTheProgressFromBoot) {
  auto& store = engine::RunContext::Current().prefs();
  // Both prefixes hold data, so a boot that read the default keys would show level 5 and no gold
  // instead of 3 and 40.
  store.SetInt("GAME_LEVELID", 5);
  store.SetInt("OTHER_GOLDNUM", 40);
  Boot(5, 3, "OTHER");
  VornUser* user = VornUser::ins();
  EXPECT_EQ(user->levelId, 3);
  EXPECT_EQ(user->goldCount, 40);
  EXPECT_EQ(Game::ins()->curLevel, 3);
  ASSERT_TRUE(Game::ins()->levelNode);
  EXPECT_EQ(Game::ins()->levelNode->name(), "Level_3");
  user->addLevel();
  EXPECT_EQ(store.GetInt("OTHER_LEVELID", -1), 4);
  EXPECT_EQ(store.GetInt("GAME_LEVELID", -1), 5);  // the default project's key is left alone
  int roots = 0;
  for (auto* root : world_->roots()) roots += root->name() == "MainClient";
  // The client sits on the object named App, so a root called MainClient would mean that the
  // singleton had created another one.
  EXPECT_EQ(roots, 0);  // the placed application root was adopted, not a second one made
}

TEST_F(LevelFlowTest, EachLevelLoadBuildsTheNavigationMeshFromThatLevelOnly) {
  // The floor is centred at y -0.5 with height 1, so its top lies at y 0, and it reaches 5 units
  // to either side of x. Floors at 0 and 100 are too far apart for a sample radius of 1 to confuse
  // them.
  auto floorAt = [](int x) {
    return R"({"name":"L","children":[{"name":"Floor","position":[)" + std::to_string(x) +
           R"(,-0.5,0],"scale":[10,1,10],"components":[{"type":"BoxCollider","navigationStatic":true}]}]})";
  };
  std::ofstream(dir_ / "Level" / "Level_1.json") << floorAt(0);
  std::ofstream(dir_ / "Level" / "Level_2.json") << floorAt(100);
  // This test uses a full Engine with its own world instead of Boot, since it needs the navigation
  // service. The variable hides the namespace name, but engine:: still resolves because lookup
  // before :: ignores variables.
  engine::Engine engine;
  engine::GameObject* app = engine.world().CreateObject("App");
  engine.world().CreateObject("Canvas");
  engine.world().BeginCreationBatch();
  app->AddComponent<MainClient>()->maxLevel = 2;
  engine.world().EndCreationBatch();
  auto* nav = engine.world().GetService<engine::NavigationWorld>();
  engine::Vec3 hit;
  ASSERT_TRUE(nav->built());
  EXPECT_TRUE(nav->SamplePosition({0, 0, 0}, 1.0f, hit));
  engine.Step();

  Game::ins()->OnGameWin();
  Game::ins()->NextGame();  // the old level is still there until the end of the frame
  // The mesh is already rebuilt when NextGame returns, and the dying level's floor must not be
  // part of it.
  EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, 1.0f, hit));
  EXPECT_TRUE(nav->SamplePosition({100, 0, 0}, 1.0f, hit));
  engine.Step();
}

namespace {

// What the level check finds is kept for the window to show, and replaced at the next load.
TEST_F(LevelFlowTest, TheLevelChecksFindingsAreKeptUntilTheNextLoad) {
  Boot(5);
  // A reference, not a copy, so the checks after NextGame see the text of the second load.
  const std::string& problems = Game::ins()->levelProblems;
  EXPECT_NE(problems.find("Level/Level_1: no Dog"), std::string::npos) << problems;
  // The leading line break shows that findings are kept one to a line, with this one following
  // another.
  EXPECT_NE(problems.find("\nLevel/Level_1: no Player with isSelf set"), std::string::npos)
      << problems;
  EXPECT_NE(problems.find("Level/Level_1: the object \"Bound\" has no BoxCollider"),
            std::string::npos)
      << problems;
  std::ofstream(dir_ / "Level" / "Level_1.json") << R"({"name": "Level_1"})";
  // Without this the rewritten template could be served from the cache. No win was recorded, so
  // NextGame loads Level_1 again.
  engine::Resources::ClearCache();
  Game::ins()->NextGame();
  // The old finding must be gone, since the new template has no such object and reports that
  // instead.
  EXPECT_EQ(problems.find("Bound\" has no BoxCollider"), std::string::npos) << problems;
  EXPECT_NE(problems.find("Level/Level_1: no object named \"Bound\""), std::string::npos)
      << problems;
}

}  // namespace
