// The file-backed store against what goes wrong on a real disk: a log that would grow without
// end, a damaged log after a crash, a full disk in the middle of a save, and data directories
// that are not what they seem.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FaultyDisk.h"
#include "PrefFiles.h"
#include "TempDir.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLevel = "GAME_LEVELID";
constexpr const char* kGold = "GAME_GOLDNUM";

class SaveFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
    ASSERT_FALSE(dir.path().empty());
  }
  fs::path file() const { return dir.path() / "prefs.sqlite"; }
  fs::path wal() const { return dir.path() / "prefs.sqlite-wal"; }
  uintmax_t WalSize() const {
    std::error_code ec;
    const uintmax_t n = fs::file_size(wal(), ec);
    return ec ? 0 : n;
  }
  TempDir dir;
};

// Six hundred wins saved as the game saves them (the level with its gold, and now and then
// the coins of a watched advert): after every save the log is back within a few pages, and
// the main file alone, copied without its log, holds the last save.
TEST_F(SaveFaultsTest, TheLogStaysWithinAFewPagesAndTheFileAloneHoldsEverySave) {
  SqlitePrefStore store(dir.path());
  ASSERT_TRUE(store.durable());
  uintmax_t largestLog = 0;
  int gold = 0;
  for (int level = 2; level <= 601; ++level) {
    {
      PrefBatch win(store);
      store.SetInt(kLevel, level);
      store.SetInt(kGold, gold += 105);
    }
    largestLog = std::max(largestLog, WalSize());
    if (level % 10 != 0) continue;
    store.SetInt(kGold, gold += 210);
    largestLog = std::max(largestLog, WalSize());
  }
  EXPECT_LE(largestLog, 4u * 4096u);
  EXPECT_LE(fs::file_size(file()), 16u * 1024u);
  TempDir copy;
  fs::copy_file(file(), copy.path() / "prefs.sqlite");
  EXPECT_EQ(RawRead(copy.path() / "prefs.sqlite", kLevel), 601);
  EXPECT_EQ(RawRead(copy.path() / "prefs.sqlite", kGold), gold);
  EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
}

// Leaves level 5 in the file and level 6 committed in the log only, as a game killed between
// a save and its checkpoint does.
void FileAtFiveLogAtSix(const fs::path& dir) {
  {
    SqlitePrefStore store(dir);
    store.SetInt(kLevel, 5);
  }
  pid_t pid = fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "prefs.sqlite").c_str(), &db);
    const int rc = sqlite3_exec(db,
                                "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 6 WHERE "
                                "key = 'GAME_LEVELID'",
                                nullptr, nullptr, nullptr);
    _exit(rc == SQLITE_OK ? 0 : 1);  // never closed: the log stays as it is
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void FlipByte(const fs::path& p, size_t at) {
  std::string bytes = ReadFile(p);
  ASSERT_LT(at, bytes.size());
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
  WriteFile(p, bytes);
}

void Cut(const fs::path& p, size_t size) { fs::resize_file(p, size); }

struct LogCase {
  const char* name;
  std::function<void(const fs::path& wal)> spoil;
  bool damaged;  // else what an interrupted write leaves
  int level;     // what the store then reads
};

class LogCaseTest : public SaveFaultsTest, public ::testing::WithParamInterface<LogCase> {};

// A damaged log is said, kept aside beside a copy of the file, and the progress the file
// holds goes on: never a silent return to the defaults. A log cut short by a crash is no
// damage.
TEST_P(LogCaseTest, DamageIsReportedAndKeptAsideAndTheFilesProgressKept) {
  const LogCase& c = GetParam();
  FileAtFiveLogAtSix(dir.path());
  ASSERT_GE(WalSize(), 32u + 24u + 4096u);
  const std::string sound = ReadFile(file());
  if (c.spoil) c.spoil(wal());
  const std::string spoiled = ReadFile(wal());
  {
    SqlitePrefStore store(dir.path());
    EXPECT_TRUE(store.durable());
    EXPECT_EQ(store.GetInt(kLevel, 1), c.level);
    EXPECT_EQ(Log::Contains("damaged log " + wal().string()), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(ReadFile(dir.path() / "prefs.sqlite.damaged-1-wal"), spoiled);
      EXPECT_EQ(ReadFile(dir.path() / "prefs.sqlite.damaged-1"), sound);
    } else {
      EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
      EXPECT_FALSE(fs::exists(dir.path() / "prefs.sqlite.damaged-1-wal"));
    }
    store.SetInt(kGold, 9);
  }
  Log::ClearRecent();
  SqlitePrefStore again(dir.path());
  EXPECT_EQ(again.GetInt(kLevel, 1), c.level);
  EXPECT_EQ(again.GetInt(kGold), 9);
  EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
}

INSTANTIATE_TEST_SUITE_P(
    Logs, LogCaseTest,
    ::testing::Values(
        LogCase{"Sound", nullptr, false, 6},
        LogCase{"HeaderMagic", [](const fs::path& w) { FlipByte(w, 1); }, true, 5},
        LogCase{"HeaderChecksum", [](const fs::path& w) { FlipByte(w, 27); }, true, 5},
        LogCase{"HeaderCutShort", [](const fs::path& w) { Cut(w, 20); }, true, 5},
        LogCase{"FirstFramePage", [](const fs::path& w) { FlipByte(w, 32 + 24 + 100); }, true, 5},
        LogCase{"FirstFrameSalt", [](const fs::path& w) { FlipByte(w, 32 + 9); }, true, 5},
        // A crash in the middle of writing the first frame: that save never finished.
        LogCase{"FirstFrameCutShort", [](const fs::path& w) { Cut(w, 32 + 24 + 1000); }, false, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only directory: the damaged log is said and left exactly where it is.
TEST_F(SaveFaultsTest, DamagedLogInAReadOnlyDirectoryIsSaidAndLeftAlone) {
  FileAtFiveLogAtSix(dir.path());
  FlipByte(wal(), 1);
  const std::string spoiled = ReadFile(wal());
  fs::permissions(dir.path(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  {
    SqlitePrefStore store(dir.path());
    EXPECT_FALSE(store.durable());
    EXPECT_EQ(store.GetInt(kLevel, 1), 5);
    EXPECT_TRUE(Log::Contains("damaged log " + wal().string()));
    EXPECT_NE(store.saveProblem().find("read-only"), std::string_view::npos);
  }
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadFile(wal()), spoiled);
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.sqlite.damaged-1-wal"));
}

// The disk fills up after each possible number of writes of a win's save: the file then holds
// the level and gold of before the win or both of the win, never one without the other; the
// failure is said once and shows in saveProblem(); once there is room, the next save writes
// the win too.
TEST_F(SaveFaultsTest, AFullDiskKeepsAWinWholeAndTheNextSaveWritesIt) {
  FaultyDisk disk;
  int cutsThatFailed = 0;
  for (int writes = 0; writes < 16; ++writes) {
    SCOPED_TRACE("full after " + std::to_string(writes) + " writes");
    TempDir where;
    const fs::path data = where.path() / "data";
    Log::ClearRecent();
    SqlitePrefStore store(data);
    ASSERT_TRUE(store.durable());
    store.SetInt(kLevel, 2);
    store.SetInt(kGold, 105);
    disk.FillAfter(writes);
    {
      PrefBatch win(store);
      store.SetInt(kLevel, 3);
      store.SetInt(kGold, 210);
    }
    store.SetInt(kGold, 211);  // a coin: still no room
    const bool failed = !store.saveProblem().empty();
    disk.Free();
    const auto level = RawRead(data / "prefs.sqlite", kLevel);
    const auto gold = RawRead(data / "prefs.sqlite", kGold);
    const bool before = level == 2 && gold == 105;
    const bool win = level == 3 && (gold == 210 || gold == 211);
    EXPECT_TRUE(before || win) << "level " << level.value_or(-1) << ", gold " << gold.value_or(-1);
    EXPECT_EQ(store.GetInt(kLevel), 3);
    EXPECT_EQ(store.GetInt(kGold), 211);
    if (failed) {
      ++cutsThatFailed;
      EXPECT_NE(store.saveProblem().find("full"), std::string_view::npos) << store.saveProblem();
      int said = 0;
      for (const auto& line : Log::Recent()) said += line.find("cannot save") != line.npos;
      EXPECT_EQ(said, 1);
    }
    store.SetInt(kGold, 212);
    EXPECT_TRUE(store.saveProblem().empty()) << store.saveProblem();
    EXPECT_EQ(RawRead(data / "prefs.sqlite", kLevel), 3);
    EXPECT_EQ(RawRead(data / "prefs.sqlite", kGold), 212);
  }
  // The smallest cuts land inside the win's own commit.
  EXPECT_GE(cutsThatFailed, 3);
}

// A disk already full when the game starts: said, the game plays on from memory, and the
// first save once there is room writes everything it holds.
TEST_F(SaveFaultsTest, ADiskFullAtTheStartIsSaidAndTheFirstSaveWithRoomWritesAll) {
  FaultyDisk disk;
  disk.FillAfter(0);
  SqlitePrefStore store(dir.path());
  EXPECT_FALSE(store.durable());
  EXPECT_NE(store.saveProblem().find("full"), std::string_view::npos) << store.saveProblem();
  store.SetInt(kLevel, 2);
  EXPECT_FALSE(store.saveProblem().empty());
  disk.Free();
  store.SetInt(kGold, 105);
  EXPECT_TRUE(store.durable());
  EXPECT_TRUE(store.saveProblem().empty()) << store.saveProblem();
  EXPECT_EQ(RawRead(file(), kLevel), 2);
  EXPECT_EQ(RawRead(file(), kGold), 105);
  int said = 0;
  for (const auto& line : Log::Recent()) said += line.find("cannot") != line.npos;
  EXPECT_EQ(said, 1);
}

// Each message names what is wrong with the data directory, and nothing is written there.
TEST_F(SaveFaultsTest, MessagesNameWhatIsWrongWithTheDataDirectory) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& base)> make;  // returns the data directory
    std::string said;
  };
  const Case cases[] = {
      {"dangling link",
       [](const fs::path& base) {
         fs::create_directory_symlink(base / "gone", base / "data");
         return base / "data";
       },
       "which does not exist"},
      {"link to a file",
       [](const fs::path& base) {
         WriteFile(base / "file", "x");
         fs::create_directory_symlink(base / "file", base / "data");
         return base / "data";
       },
       "which is not a directory"},
      {"a parent that is a dangling link",
       [](const fs::path& base) {
         fs::create_directory_symlink(base / "gone", base / "share");
         return base / "share" / "hotbone";
       },
       "share is a link to"},
      {"prefs.sqlite a directory",
       [](const fs::path& base) {
         fs::create_directories(base / "data" / "prefs.sqlite");
         return base / "data";
       },
       "prefs.sqlite is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir base;
    const fs::path data = c.make(base.path());
    Log::ClearRecent();
    SqlitePrefStore store(data);
    EXPECT_FALSE(store.durable());
    EXPECT_TRUE(Log::Contains(c.said)) << (Log::Recent().empty() ? "" : Log::Recent().front());
    EXPECT_NE(store.saveProblem().find(c.said), std::string_view::npos) << store.saveProblem();
    EXPECT_FALSE(Log::Contains("File exists"));
    EXPECT_FALSE(Log::Contains("unable to open"));
  }
}

// Root reads every file, so this one can only be seen by anyone else.
TEST_F(SaveFaultsTest, AFileTheUserCannotReadIsSaidSoAndLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  {
    SqlitePrefStore store(dir.path());
    store.SetInt(kLevel, 4);
  }
  const std::string bytes = ReadFile(file());
  fs::permissions(file(), fs::perms::owner_write);
  Log::ClearRecent();
  {
    SqlitePrefStore store(dir.path());
    EXPECT_FALSE(store.durable());
    EXPECT_TRUE(Log::Contains("cannot read " + file().string() + ": Permission denied"));
    EXPECT_FALSE(Log::Contains("read-only"));
    store.SetInt(kLevel, 5);
  }
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(file()), bytes);
}

}  // namespace
}  // namespace engine
