#include "engine/prefs/SqlitePrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/SaveSync.h"
#include "engine/prefs/WalCheck.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The exact text SQLite keeps in sqlite_master; a file whose table differs is not ours.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr int kSchemaVersion = 1;
constexpr const char* kJournals[] = {"-wal", "-journal"};

enum class OpenResult { kOk, kDamaged, kUnwritable };

struct Problem {
  OpenResult result = OpenResult::kOk;
  std::string reason;
  bool passing = false;  // a full disk or an I/O error: may be gone at the next save
};

// SQLite calls a disk too full to grow its shared-memory index an I/O error.
std::string FullDiskNote(const fs::path& dir) {
  struct statvfs st {};
  if (::statvfs(dir.c_str(), &st) != 0) return {};
  const unsigned long long free = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
  if (free >= 64 * 1024) return {};
  return " (the disk is full: " + std::to_string(free / 1024) + " KiB free)";
}

Problem Classify(sqlite3* db, int rc) {
  int code = rc & 0xff;
  OpenResult r = (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? OpenResult::kDamaged
                                                                   : OpenResult::kUnwritable;
  return {r, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
          code == SQLITE_IOERR || code == SQLITE_FULL};
}

/// Owns one prepared statement.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Reset(); }
  void Reset() {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  int Prepare(sqlite3* db, const char* sql) {
    Reset();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  }
};

// A renamed or newly created file is only durable once its directory entry is.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

/// Renames the damaged file and its journals to "<file>.damaged-<n>"; empty on failure.
fs::path MoveAside(const fs::path& file) {
  std::error_code ec;
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = WithSuffix(file, ".damaged-" + std::to_string(n));
    if (!fs::exists(aside, ec) && !ec) break;
    if (ec || n > 9999) return {};
  }
  fs::rename(file, aside, ec);
  if (ec) return {};
  // A stale journal left beside the name would be replayed into the fresh file, so it
  // goes with the damaged file; empty ones and the rebuildable WAL index carry nothing.
  for (const char* s : kJournals) {
    fs::path from = WithSuffix(file, s);
    if (!fs::exists(from, ec)) continue;
    if (fs::file_size(from, ec) == 0)
      fs::remove(from, ec);
    else
      fs::rename(from, WithSuffix(aside, s), ec);
  }
  fs::remove(WithSuffix(file, "-shm"), ec);
  SyncDirectory(file.parent_path());
  return aside;
}

// Whether this user may change `p` (`mode` as for access(2)). Root passes access(2) whatever
// the permissions, so a file or directory that nobody may write counts as read-only too: its
// owner made it so on purpose, and saving into it anyway would override that choice.
bool MayWrite(const fs::path& p, int mode) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::access(p.c_str(), mode) == 0;
}

// SQLite file URIs keep '?', '#' and '%' for themselves.
std::string FileUri(const fs::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '?' || c == '#' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri;
}

// Saved progress is the user's own: a new file is made readable by its owner only (SQLite
// gives its journals the same mode), and one left open to others by an older build is closed.
void KeepToOwner(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
  } else if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
    ::chmod(file.c_str(), st.st_mode & 0700);
  }
}

}  // namespace

struct SqlitePrefStore::Db {
  sqlite3* db = nullptr;
  Statement upsert, remove, removeAll, begin, commit, rollback;
  std::string error;    // of the last statement that failed
  bool loaded = false;  // Open read the file's values (a later step may still have failed)
  ~Db() {
    // Statements must be gone before the connection can close.
    for (Statement* s : {&upsert, &remove, &removeAll, &begin, &commit, &rollback}) s->Reset();
    sqlite3_close(db);
  }

  /// Opens, validates and loads `file` into `values`, creating the schema in a new file.
  /// `readOnly` loads only, leaving the file and its directory exactly as they are;
  /// `skipLog` then reads the file without its log.
  Problem Open(const fs::path& file, PrefMap& values, bool readOnly, bool skipLog = false);
  /// Runs a reset-ready statement; false (with the connection's error) when it fails.
  bool Run(sqlite3_stmt* stmt);
  /// Folds the log into the main file and empties it, so that the file alone holds every
  /// committed value and the log never grows past one save.
  bool Checkpoint() {
    return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
           SQLITE_OK;
  }
};

Problem SqlitePrefStore::Db::Open(const fs::path& file, PrefMap& values, bool readOnly,
                                  bool skipLog) {
  int rc;
  if (!readOnly) {
    rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  } else {
    // A plain read-only open of a WAL file wants to create its shared-memory index beside it.
    // Without a leftover log there is nothing it would add, so the file is read as immutable;
    // with one, the log holds the latest values and the plain open is tried first.
    std::error_code ec;
    fs::path wal = WithSuffix(file, "-wal");
    bool log = !skipLog && fs::exists(wal, ec) && fs::file_size(wal, ec) > 0 && !ec;
    rc = log ? sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) : SQLITE_CANTOPEN;
    if (rc != SQLITE_OK) {
      sqlite3_close(db);
      db = nullptr;
      std::string uri = FileUri(file) + "?immutable=1";
      rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
  }
  if (rc != SQLITE_OK) return Classify(db, rc);
  sqlite3_busy_timeout(db, 2000);
  // Until the file proves healthy, closing must not checkpoint a leftover log into it:
  // a damaged file is moved aside as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Statement check;
  rc = check.Prepare(db, "PRAGMA integrity_check");
  if (rc != SQLITE_OK) return Classify(db, rc);
  rc = sqlite3_step(check.stmt);
  if (rc != SQLITE_ROW) return Classify(db, rc);
  std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
  if (verdict != "ok") return {OpenResult::kDamaged, "integrity check: " + verdict};
  check.Reset();

  Statement meta;
  rc = meta.Prepare(db,
                    "SELECT (SELECT count(*) FROM sqlite_master),"
                    " (SELECT sql FROM sqlite_master WHERE type='table' AND name='prefs'),"
                    " user_version FROM pragma_user_version");
  if (rc != SQLITE_OK) return Classify(db, rc);
  if ((rc = sqlite3_step(meta.stmt)) != SQLITE_ROW) return Classify(db, rc);
  bool fresh = sqlite3_column_int(meta.stmt, 0) == 0 && sqlite3_column_int(meta.stmt, 2) == 0;
  if (!fresh) {
    const unsigned char* sql = sqlite3_column_text(meta.stmt, 1);
    int version = sqlite3_column_int(meta.stmt, 2);
    if (!sql || std::string_view(reinterpret_cast<const char*>(sql)) != kCreateTable ||
        version != kSchemaVersion)
      return {OpenResult::kDamaged, "wrong schema (version " + std::to_string(version) + ")"};
  }
  meta.Reset();

  if (!fresh) {
    Statement load;
    rc = load.Prepare(db, "SELECT key, value FROM prefs");
    if (rc != SQLITE_OK) return Classify(db, rc);
    while ((rc = sqlite3_step(load.stmt)) == SQLITE_ROW) {
      if (sqlite3_column_type(load.stmt, 0) != SQLITE_TEXT ||
          sqlite3_column_type(load.stmt, 1) != SQLITE_INTEGER)
        return {OpenResult::kDamaged, "wrong schema (a value that is not an integer)"};
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(load.stmt, 0));
      std::string k(key, static_cast<size_t>(sqlite3_column_bytes(load.stmt, 0)));
      values[std::move(k)] = sqlite3_column_int64(load.stmt, 1);
    }
    if (rc != SQLITE_DONE) return Classify(db, rc);
  }

  loaded = true;
  if (readOnly) return {};
  // SQLite quietly opens write-protected files read-only; the values above still count.
  if (sqlite3_db_readonly(db, "main") == 1) return {OpenResult::kUnwritable, "file is read-only"};

  // WAL syncs once per commit; FULL makes that sync part of every commit, not of checkpoints.
  rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                    nullptr);
  if (rc != SQLITE_OK) return Classify(db, rc);

  if (fresh) {
    std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                         "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
    rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Classify(db, rc);
    SyncDirectory(file.parent_path());
  }

  if ((rc = upsert.Prepare(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)")) ||
      (rc = remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1")) ||
      (rc = removeAll.Prepare(db, "DELETE FROM prefs")) ||
      (rc = begin.Prepare(db, "BEGIN IMMEDIATE")) || (rc = commit.Prepare(db, "COMMIT")) ||
      (rc = rollback.Prepare(db, "ROLLBACK")))
    return Classify(db, rc);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // What a killed run left in the log goes into the file now, while there is room for it.
  Checkpoint();
  return {};
}

bool SqlitePrefStore::Db::Run(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
  } else {
    SyncSavedFiles();
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

SqlitePrefStore::SqlitePrefStore(const fs::path& directory, std::string_view fileName) {
  if (!directory.empty()) path_ = directory / fileName;
  Open();
}

SqlitePrefStore::~SqlitePrefStore() {
  // The last chance for values that an earlier save could not write.
  batchDepth_ = 0;
  Save();
}

void SqlitePrefStore::Open() {
  if (path_.empty()) {
    NotSaving("no data directory", "prefs: no data directory; progress will not be saved");
    return;
  }
  const fs::path dir = path_.parent_path();
  if (std::string why; !MakeDataDir(dir, why)) {
    NotSaving(why, "prefs: " + why + "; progress will not be saved");
    return;
  }
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path_, ec);
  const bool fileExists = fs::exists(status);
  if (fileExists && fs::is_directory(fs::status(path_, ec))) {
    const std::string why = path_.string() + " is a directory, not the file of saved progress";
    NotSaving(why, "prefs: " + why + "; progress will not be saved");
    return;
  }
  if (fileExists && ::access(path_.c_str(), R_OK) != 0) {
    // Not damaged, only out of reach: left alone, so that nothing the user can mend is lost.
    const std::string why = "cannot read " + path_.string() + ": " + std::strerror(errno);
    NotSaving(why, "prefs: " + why + "; starting from defaults; progress will not be saved");
    return;
  }
  const char* readOnly = !MayWrite(dir, W_OK | X_OK)                   ? "directory is read-only"
                         : fileExists && !MayWrite(path_, R_OK | W_OK) ? "file is read-only"
                                                                       : nullptr;
  const fs::path wal = WithSuffix(path_, "-wal");
  const std::string walDamage = fileExists ? WalDamage(wal) : std::string();
  if (readOnly) {
    OpenReadOnly(fileExists, readOnly, walDamage);
    return;
  }
  if (!walDamage.empty() && !MoveLogAside(walDamage)) {
    // The file's own progress still loads; nothing is written beside the log.
    Db db;
    PrefMap loaded;
    if (db.Open(path_, loaded, true, true).result == OpenResult::kOk) values_ = std::move(loaded);
    return;
  }

  for (int attempt = 0; attempt < 2; ++attempt) {
    KeepToOwner(path_);
    auto db = std::make_unique<Db>();
    PrefMap loaded;
    Problem p = db->Open(path_, loaded, false);
    if (p.result == OpenResult::kOk) {
      values_ = std::move(loaded);
      db_ = std::move(db);
      return;
    }
    const bool read = db->loaded;
    db.reset();  // close before renaming
    if (p.result == OpenResult::kUnwritable) {
      values_ = std::move(loaded);
      const std::string problem = path_.string() + ": " + p.reason + FullDiskNote(dir);
      if (p.passing && read) {
        // Room may come back while the game runs: every save tries the file again. Only once
        // its values were read, so that what the game saves then is built on them.
        reopen_ = true;
        saveProblem_ = problem;
        Log::Error("prefs: cannot write " + problem +
                   "; kept in memory, the next save tries again");
        return;
      }
      NotSaving(problem, "prefs: cannot write " + problem + "; progress will not be saved");
      return;
    }
    fs::path aside = attempt == 0 ? MoveAside(path_) : fs::path();
    if (aside.empty()) {
      NotSaving(path_.string() + " is damaged",
                "prefs: damaged file " + path_.string() + " (" + p.reason +
                    ") could not be moved aside; progress will not be saved");
      return;
    }
    Log::Error("prefs: damaged file " + path_.string() + " (" + p.reason + ") moved to " +
               aside.string() + "; starting from defaults");
  }
}

void SqlitePrefStore::NotSaving(std::string problem, std::string_view logLine) {
  saveProblem_ = std::move(problem);
  Log::Error(logLine);
}

bool SqlitePrefStore::MoveLogAside(const std::string& damage) {
  // The file and its log are kept together as they were found, the log being of no use
  // without the file it belongs to; the file itself is sound and goes on being used.
  const fs::path wal = WithSuffix(path_, "-wal");
  std::error_code ec;
  fs::path aside;
  for (int n = 1; n < 10000; ++n) {
    aside = WithSuffix(path_, ".damaged-" + std::to_string(n));
    if (!fs::exists(aside, ec) && !fs::exists(WithSuffix(aside, "-wal"), ec)) break;
  }
  const bool copied = fs::copy_file(path_, aside, ec);
  if (!copied) fs::remove(aside, ec);
  fs::rename(wal, WithSuffix(aside, "-wal"), ec);
  if (ec) {
    // SQLite would drop it, and the next save overwrite it: better not to save at all.
    NotSaving(wal.string() + " is damaged", "prefs: damaged log " + wal.string() + " (" + damage +
                                                ") could not be moved aside: " + ec.message() +
                                                "; progress will not be saved");
    return false;
  }
  fs::remove(WithSuffix(path_, "-shm"), ec);
  SyncDirectory(path_.parent_path());
  Log::Error("prefs: damaged log " + wal.string() + " (" + damage + ") moved to " +
             WithSuffix(aside, "-wal").string() + (copied ? " beside a copy of the file" : "") +
             "; the saves it held are lost, the progress saved in " + path_.string() + " is kept");
  return true;
}

void SqlitePrefStore::OpenReadOnly(bool fileExists, const char* why, const std::string& walDamage) {
  // The saved progress still counts; only saving is off, and that is said once, here.
  std::string where = path_.string() + ": " + why;
  saveProblem_ = where;
  if (!fileExists) {
    Log::Error("prefs: cannot save to " + where + "; progress will not be saved");
    return;
  }
  Db db;
  PrefMap loaded;
  Problem p = db.Open(path_, loaded, true, !walDamage.empty());
  if (p.result == OpenResult::kOk) {
    values_ = std::move(loaded);
    std::string log = walDamage.empty() ? std::string()
                                        : "; damaged log " + path_.string() + "-wal (" + walDamage +
                                              ") left as it is and not read";
    Log::Error("prefs: cannot save to " + where + log + "; saved progress loaded, but progress " +
               "will not be saved");
  } else if (p.result == OpenResult::kDamaged) {
    // Moving it aside would write where the user said not to.
    Log::Error("prefs: damaged file " + path_.string() + " (" + p.reason + ") left as it is (" +
               why + "); starting from defaults; progress will not be saved");
  } else {
    Log::Error("prefs: cannot read " + path_.string() + ": " + p.reason + " (" + why +
               "); starting from defaults; progress will not be saved");
  }
}

int SqlitePrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : ClampPrefValue(it->second);
}

bool SqlitePrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SqlitePrefStore::Unsaved(std::string_view key, std::optional<int64_t> value) {
  auto it = unsaved_.find(key);
  if (it == unsaved_.end())
    unsaved_.emplace(std::string(key), value);
  else
    it->second = value;
}

void SqlitePrefStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  // Traced before the save: a reader of the live trace of a run that is killed then knows
  // every value the file may hold, the one being written included.
  TracePrefWrite(run().trace(), key, value);
  Unsaved(key, value);
  Save();
}

void SqlitePrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  TracePrefDelete(run().trace(), key);
  values_.erase(it);
  Unsaved(key, std::nullopt);
  Save();
}

void SqlitePrefStore::DeleteAll() {
  if (values_.empty()) return;
  for (const auto& [key, value] : values_) TracePrefDelete(run().trace(), key);
  values_.clear();
  unsaved_.clear();
  wipe_ = true;
  Save();
}

void SqlitePrefStore::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  Save();
}

void SqlitePrefStore::Save() {
  if (batchDepth_ > 0 || (unsaved_.empty() && !wipe_)) return;
  if (!db_ && reopen_) {
    auto db = std::make_unique<Db>();
    PrefMap onDisk;  // what this game loaded already, or older: the values in memory win
    Problem p = db->Open(path_, onDisk, false);
    if (p.result == OpenResult::kOk) {
      db_ = std::move(db);
      reopen_ = false;
      // Everything this game holds goes to the file, not only the latest changes.
      for (const auto& [key, value] : values_) Unsaved(key, value);
    } else {
      const std::string problem =
          path_.string() + ": " + p.reason + FullDiskNote(path_.parent_path());
      if (problem != saveProblem_)
        Log::Error("prefs: cannot save to " + problem +
                   "; kept in memory, the next save tries again");
      saveProblem_ = problem;
      return;
    }
  }
  if (!db_) return;
  // Everything not yet on disk goes in one transaction: the changes of this save, and those
  // of earlier saves that failed.
  bool ok = db_->Run(db_->begin.stmt);
  if (ok && wipe_) ok = db_->Run(db_->removeAll.stmt);
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_stmt* s = it->second ? db_->upsert.stmt : db_->remove.stmt;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it->second) sqlite3_bind_int64(s, 2, *it->second);
    ok = db_->Run(s);
  }
  if (ok) ok = db_->Run(db_->commit.stmt);
  if (!ok) {
    const std::string error = db_->error;
    if (sqlite3_get_autocommit(db_->db) == 0) db_->Run(db_->rollback.stmt);
    const std::string problem = path_.string() + ": " + error;
    // Said once per kind of failure, not at every save of a long outage.
    if (problem != saveProblem_) {
      Log::Error("prefs: cannot save to " + problem +
                 "; kept in memory, the next save tries again");
    }
    saveProblem_ = problem;
    return;
  }
  unsaved_.clear();
  wipe_ = false;
  TracePrefSaved(run().trace());
  if (!saveProblem_.empty()) {
    Log::Info("prefs: saved to " + path_.string() + " again");
    saveProblem_.clear();
  }
  // Committed already; a checkpoint that fails leaves the value in the log, from which the
  // next open or save folds it in.
  db_->Checkpoint();
}

}  // namespace engine
