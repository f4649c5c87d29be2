// Behaviour every preference store shares, run against the memory and the SQLite store.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

// One store to run the shared tests against: a name for the test's suffix and a function that
// builds it, given the test's own directory.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PrefStore>(const TempDir&)> make;
};

// Builds a new store for each test. The directory is declared before the store, so it is made
// first and outlasts it, which a store with files in it needs.
class PrefStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
    store = GetParam().make(dir);
  }
  // The trace belongs to the run context, not to the fixture, so a capture left open would run on
  // into the next test.
  void TearDown() override { engine::RunContext::Current().trace().Close(); }
  TempDir dir;
  std::unique_ptr<PrefStore> store;
};

TEST_P(PrefStoreTest, AbsentKeysReadTheirDefault) {
  EXPECT_FALSE(store->HasKey("GAME_LEVELID"));
  EXPECT_EQ(store->GetInt("GAME_LEVELID", 1), 1);
  // With no default given, an absent key reads as 0.
  EXPECT_EQ(store->GetInt("GAME_GOLDNUM"), 0);
  EXPECT_EQ(store->GetInt("GAME_GOLDNUM", -7), -7);
}

TEST_P(PrefStoreTest, SetOverwriteAndExtremes) {
  store->SetInt("GAME_LEVELID", 2);
  store->SetInt("GAME_LEVELID", 3);
  store->SetInt("max", INT_MAX);
  store->SetInt("min", INT_MIN);
  store->SetInt("zero", 0);
  EXPECT_EQ(store->GetInt("GAME_LEVELID", 1), 3);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  // A stored zero is a value, not an absent key.
  EXPECT_TRUE(store->HasKey("zero"));
  EXPECT_EQ(store->GetInt("zero", 5), 0);
}

TEST_P(PrefStoreTest, DeleteKeyAndDeleteAll) {
  store->SetInt("GAME_LEVELID", 4);
  store->SetInt("GAME_GOLDNUM", 210);
  store->SetInt("other", 1);
  store->DeleteKey("GAME_LEVELID");
  // Deleting a key that was never set must do nothing, and must leave the other keys alone.
  store->DeleteKey("never-set");
  EXPECT_FALSE(store->HasKey("GAME_LEVELID"));
  EXPECT_EQ(store->GetInt("GAME_LEVELID", 1), 1);
  EXPECT_EQ(store->GetInt("GAME_GOLDNUM"), 210);

  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("GAME_GOLDNUM"));
  EXPECT_FALSE(store->HasKey("other"));
  store->SetInt("GAME_GOLDNUM", 1);  // still usable afterwards
  EXPECT_EQ(store->GetInt("GAME_GOLDNUM"), 1);
}

TEST_P(PrefStoreTest, KeysAreLiteralBytes) {
  // The values count up from 100 in this order, so game_levelid gets 105 and nul gets 109. The key
  // with a zero byte is built with its length of 8; without it the string would end at the zero
  // and be the same key as nul.
  const std::string keys[] = {
      "a'b", "a\"b", "'; DROP TABLE prefs; --",   "GAME_%", "GAME__EVELID",     "game_levelid",
      "?1",  "",     std::string("nul\0byte", 8), "nul",    "\xc3\xa9t\xc3\xa9"};
  store->SetInt("GAME_LEVELID", 9);
  int v = 100;
  for (const auto& k : keys) store->SetInt(k, v++);
  v = 100;
  for (const auto& k : keys) EXPECT_EQ(store->GetInt(k, -1), v++) << "key [" << k << "]";
  // Wildcards and case never reach another key.
  store->DeleteKey("GAME_%");
  // Read as an SQL LIKE pattern, this would match GAME_LEVELID, its second underscore standing for
  // the L, and GAME_% would match it too. The 9 stored there shows that both deletes compared
  // whole keys.
  store->DeleteKey("GAME__EVELID");
  EXPECT_EQ(store->GetInt("GAME_LEVELID"), 9);
  EXPECT_EQ(store->GetInt("game_levelid"), 105);
  EXPECT_EQ(store->GetInt("nul"), 109);
}

// Each change is traced as it is made, and each save once it is done: a reader of the trace
// knows what the store holds and what of it is saved.
TEST_P(PrefStoreTest, WritesDeletesAndSavesAreTraced) {
  store->SetInt("GAME_GOLDNUM", 105);  // before capture: present but not recorded
  engine::RunContext::Current().trace().Capture();
  store->SetInt("GAME_LEVELID", 2);
  store->DeleteKey("GAME_GOLDNUM");
  // Nothing is removed, so neither a pref line nor a saved line is expected for it.
  store->DeleteKey("absent");
  {
    // Outside a batch each change is followed by its own save. Here the two changes are traced as
    // they happen, and one save follows when the outer batch ends.
    PrefBatch win(*store);
    store->SetInt("GAME_LEVELID", 3);
    {
      PrefBatch inner(*store);  // nested: the outer batch saves
      store->SetInt("GAME_GOLDNUM", 315);
    }
  }
  { PrefBatch nothing(*store); }
  const std::vector<std::string> want = {
      R"("kind":"pref","key":"GAME_LEVELID","value":2})",
      R"("kind":"saved"})",
      R"("kind":"pref","key":"GAME_GOLDNUM","value":null})",
      R"("kind":"saved"})",
      R"("kind":"pref","key":"GAME_LEVELID","value":3})",
      R"("kind":"pref","key":"GAME_GOLDNUM","value":315})",
      R"("kind":"saved"})",
  };
  const auto& lines = engine::RunContext::Current().trace().captured();
  // Seven lines: two for the set, two for the delete and three for the batch. The exact count also
  // shows that the absent key and the empty batch traced nothing.
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NE(lines[i].find(want[i]), std::string::npos) << i << ": " << lines[i];
  EXPECT_EQ(store->GetInt("GAME_LEVELID"), 3);
  EXPECT_EQ(store->GetInt("GAME_GOLDNUM"), 315);
  EXPECT_TRUE(store->saveProblem().empty());
}

// Runs every test above once for each store. The memory store has no use for the directory, and
// the last function turns the kind's name into the end of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Stores, PrefStoreTest,
    ::testing::Values(
        StoreKind{"Memory", [](const TempDir&) { return std::make_unique<MemoryPrefStore>(); }},
        StoreKind{"Sqlite",
                  [](const TempDir& d) { return std::make_unique<SqlitePrefStore>(d.path()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsTest, InstanceServesTheInstalledStore) {
  // With no store installed the context serves one of its own, so the calls below still work.
  engine::RunContext::Current().SetPrefs(nullptr);
  engine::RunContext::Current().prefs().SetInt("k", 3);
  EXPECT_EQ(engine::RunContext::Current().prefs().GetInt("k"),
            3);  // the stand-in keeps values between calls

  auto installed = std::make_unique<MemoryPrefStore>();
  // The move gives the store away, so its address is kept to check that the context serves this
  // very object and not a copy.
  PrefStore* raw = installed.get();
  engine::RunContext::Current().SetPrefs(std::move(installed));
  EXPECT_EQ(&engine::RunContext::Current().prefs(), raw);
  EXPECT_FALSE(engine::RunContext::Current().prefs().HasKey("k"));

  // Taking the installed store out does not bring back the 3 written at the start: the store
  // served now is empty.
  engine::RunContext::Current().SetPrefs(nullptr);
  EXPECT_FALSE(engine::RunContext::Current().prefs().HasKey("k"));
}

}  // namespace
}  // namespace engine
