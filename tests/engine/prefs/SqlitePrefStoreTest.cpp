// What the file-backed store adds: values on disk at once, survival across reopen and
// crashes, and damaged or unwritable files handled without losing the user's data.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PrefFiles.h"
#include "TempDir.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SqlitePrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
    ASSERT_FALSE(dir.path().empty());
  }
  fs::path file() const { return dir.path() / "prefs.sqlite"; }
  TempDir dir;
};

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Whatever the user's umask, the saved progress is readable by its owner only: a directory
// the store makes, the file, its journals, and a file an older build left open to others.
TEST_F(SqlitePrefStoreTest, FilesItMakesAreTheOwnersOnly) {
  const mode_t old = ::umask(022);
  const fs::path made = dir.path() / "share" / "hotbone";
  {
    SqlitePrefStore store(made);
    ASSERT_TRUE(store.durable());
    store.SetInt("GAME_LEVELID", 3);
    EXPECT_EQ(ModeOf(made), 0700u);
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
      ASSERT_TRUE(fs::exists(made / name)) << name;
      EXPECT_EQ(ModeOf(made / name), 0600u) << name;
    }
  }
  ASSERT_EQ(::chmod((made / "prefs.sqlite").c_str(), 0644), 0);
  {
    SqlitePrefStore store(made);
    EXPECT_TRUE(store.durable());
    EXPECT_EQ(store.GetInt("GAME_LEVELID"), 3);
  }
  EXPECT_EQ(ModeOf(made / "prefs.sqlite"), 0600u);
  ::umask(old);
}

TEST_F(SqlitePrefStoreTest, ValuesSurviveANewStoreObject) {
  {
    SqlitePrefStore store(dir.path());
    ASSERT_TRUE(store.durable());
    store.SetInt("GAME_LEVELID", 2);
    store.SetInt("GAME_GOLDNUM", 315);
    store.SetInt("min", INT_MIN);
    store.SetInt("'; DROP TABLE prefs; --", 7);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  SqlitePrefStore again(dir.path());
  EXPECT_TRUE(again.durable());
  EXPECT_EQ(again.GetInt("GAME_LEVELID", 1), 2);
  EXPECT_EQ(again.GetInt("GAME_GOLDNUM"), 315);
  EXPECT_EQ(again.GetInt("min"), INT_MIN);
  EXPECT_EQ(again.GetInt("'; DROP TABLE prefs; --"), 7);
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_TRUE(Log::Recent().empty());

  again.DeleteAll();
  SqlitePrefStore third(dir.path());
  EXPECT_FALSE(third.HasKey("GAME_LEVELID"));
  EXPECT_EQ(third.GetInt("GAME_LEVELID", 1), 1);
}

TEST_F(SqlitePrefStoreTest, EachWriteIsInTheFileWhenTheCallReturns) {
  SqlitePrefStore store(dir.path());
  store.SetInt("GAME_LEVELID", 5);
  EXPECT_EQ(RawRead(file(), "GAME_LEVELID"), 5);
  store.SetInt("GAME_LEVELID", 6);
  EXPECT_EQ(RawRead(file(), "GAME_LEVELID"), 6);
  store.DeleteKey("GAME_LEVELID");
  EXPECT_EQ(RawRead(file(), "GAME_LEVELID"), std::nullopt);
}

TEST_F(SqlitePrefStoreTest, WideStoredValuesSaturateAtTheInterface) {
  { SqlitePrefStore create(dir.path()); }
  ASSERT_TRUE(
      RawExec(file(), "INSERT INTO prefs VALUES('big', 1099511627776), ('small', -1099511627776)"));
  SqlitePrefStore store(dir.path());
  EXPECT_EQ(store.GetInt("big"), INT_MAX);
  EXPECT_EQ(store.GetInt("small"), INT_MIN);
}

// The child writes an increasing count and reports each value once SetInt has returned;
// whatever it last reported must be on disk after it dies, and the file must open clean.
class CrashTest : public SqlitePrefStoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CrashTest, AKilledWriterLosesNothingItReported) {
  const bool sigkill = GetParam();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    SqlitePrefStore store(dir.path());
    for (int i = 1;; ++i) {
      store.SetInt("GAME_GOLDNUM", i);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
      if (!sigkill && i == 10) _exit(0);  // no destructors, no close, no checkpoint
    }
  }
  close(fds[1]);
  int last = 0, got = 0;
  while (read(fds[0], &got, sizeof got) == sizeof got) {
    last = got;
    if (sigkill && last >= 10) {
      kill(pid, SIGKILL);
      break;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The child may have run on and reported more before the kill landed.
  int reported = last;
  while (read(fds[0], &got, sizeof got) == sizeof got) reported = got;
  close(fds[0]);
  if (sigkill)
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  else
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  SqlitePrefStore store(dir.path());
  EXPECT_TRUE(store.durable());
  EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
  // The child may have committed one more write after its last report, never fewer.
  int stored = store.GetInt("GAME_GOLDNUM");
  EXPECT_GE(stored, reported);
  EXPECT_LE(stored, reported + 1);
  EXPECT_EQ(last, 10);
}

INSTANTIATE_TEST_SUITE_P(Exits, CrashTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SigKill" : "Exit"; });

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> spoil;
};

class DamagedFileTest : public SqlitePrefStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsReportedMovedAsideAndReplacedByDefaults) {
  {
    SqlitePrefStore store(dir.path());
    store.SetInt("GAME_LEVELID", 8);
  }
  GetParam().spoil(file());
  const std::string damagedBytes = ReadFile(file());
  const fs::path wal = dir.path() / "prefs.sqlite-wal";
  const std::string walBytes = fs::exists(wal) ? ReadFile(wal) : "";
  // An earlier casualty is kept too.
  WriteFile(dir.path() / "prefs.sqlite.damaged-1", "older");

  {
    SqlitePrefStore store(dir.path());
    EXPECT_TRUE(store.durable());
    EXPECT_TRUE(Log::Contains("damaged file " + file().string()));
    EXPECT_EQ(store.GetInt("GAME_LEVELID", 1), 1);
    store.SetInt("GAME_GOLDNUM", 3);
  }
  EXPECT_EQ(ReadFile(dir.path() / "prefs.sqlite.damaged-1"), "older");
  EXPECT_EQ(ReadFile(dir.path() / "prefs.sqlite.damaged-2"), damagedBytes);
  if (!walBytes.empty()) {
    EXPECT_EQ(ReadFile(dir.path() / "prefs.sqlite.damaged-2-wal"), walBytes);
  }

  // The replacement is a healthy file: it reopens with the new value and no report.
  Log::ClearRecent();
  SqlitePrefStore again(dir.path());
  EXPECT_EQ(again.GetInt("GAME_GOLDNUM"), 3);
  EXPECT_TRUE(Log::Recent().empty());
  EXPECT_FALSE(fs::exists(dir.path() / "prefs.sqlite.damaged-3"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(Damage{"Garbage",
                             [](const fs::path& f) { WriteFile(f, std::string(3000, '\x5a')); }},
                      Damage{"TornPage",
                             [](const fs::path& f) {
                               // Keep the header, wreck the pages behind it.
                               std::string bytes = ReadFile(f);
                               for (size_t i = 100; i < bytes.size(); ++i)
                                 bytes[i] = static_cast<char>(i * 7);
                               WriteFile(f, bytes);
                             }},
                      Damage{"GarbageWithStaleWal",
                             [](const fs::path& f) {
                               // A writer that died leaves its log beside the file; replayed into
                               // the fresh file it would resurrect the old values.
                               pid_t pid = fork();
                               if (pid == 0) {
                                 auto* kept = new SqlitePrefStore(f.parent_path());  // never closed
                                 kept->SetInt("GAME_LEVELID", 8);
                                 _exit(0);
                               }
                               waitpid(pid, nullptr, 0);
                               fs::path wal = f;
                               wal += "-wal";
                               EXPECT_TRUE(fs::exists(wal));
                               WriteFile(f, std::string(3000, '\x5a'));
                             }},
                      Damage{"ForeignSchema",
                             [](const fs::path& f) {
                               fs::remove(f);
                               RawExec(f, "CREATE TABLE settings(name TEXT, value TEXT)");
                             }},
                      Damage{"TextValue",
                             [](const fs::path& f) {
                               RawExec(f, "INSERT INTO prefs VALUES('GAME_GOLDNUM', 'lots')");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefStoreTest, UnwritableDirectoryFallsBackToMemory) {
  // A regular file where a directory should be: fails for every user, root included.
  WriteFile(dir.path() / "blocker", "x");
  SqlitePrefStore store(dir.path() / "blocker" / "hotbone");
  EXPECT_FALSE(store.durable());
  EXPECT_TRUE(Log::Contains((dir.path() / "blocker" / "hotbone").string()));
  store.SetInt("GAME_LEVELID", 2);
  EXPECT_EQ(store.GetInt("GAME_LEVELID", 1), 2);
}

// Read-only by permission bits, which hold for root too: saved progress loads, nothing on disk
// changes, and the one log line says it will not be saved.
TEST_F(SqlitePrefStoreTest, ReadOnlyDirectoryOrFileLoadsProgressAndSaysOnceItCannotSave) {
  struct Case {
    const char* name;
    bool directory;  // else the file
  };
  for (const Case& c : {Case{"read-only directory", true}, Case{"read-only file", false}}) {
    SCOPED_TRACE(c.name);
    TempDir where;
    fs::path data = where.path() / "data";
    {
      SqlitePrefStore writer(data);
      writer.SetInt("GAME_LEVELID", 4);
      writer.SetInt("GAME_GOLDNUM", 315);
    }
    const fs::path locked = c.directory ? data : data / "prefs.sqlite";
    fs::permissions(locked,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Log::ClearRecent();
    {
      SqlitePrefStore store(data);
      EXPECT_FALSE(store.durable());
      EXPECT_EQ(store.GetInt("GAME_LEVELID", 1), 4);
      EXPECT_EQ(store.GetInt("GAME_GOLDNUM"), 315);
      store.SetInt("GAME_LEVELID", 5);
      store.SetInt("GAME_LEVELID", 6);
      EXPECT_EQ(store.GetInt("GAME_LEVELID", 1), 6);
    }
    int notices = 0;
    for (const auto& line : Log::Recent()) notices += line.find("not be saved") != line.npos;
    EXPECT_EQ(notices, 1);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(data)) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"prefs.sqlite"});
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(RawRead(data / "prefs.sqlite", "GAME_LEVELID"), 4);
  }
}

}  // namespace
}  // namespace engine
