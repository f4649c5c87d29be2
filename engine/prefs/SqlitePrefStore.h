#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/PrefMap.h"
#include "engine/prefs/PrefStore.h"

namespace engine {

/// Preferences in a SQLite file. Reads come from a copy loaded at open; each save goes to
/// the copy and is committed and synced to the file before the call returns, so a crash or
/// power loss right after it keeps the value. After every save the log is folded into the
/// main file and emptied: the file alone holds the progress, and a save needs only a few
/// KiB of free space. A save that fails (a full disk) is logged once, keeps its values in
/// memory, shows in saveProblem(), and is tried again with the next save.
///
/// Opening never fails: a damaged file (not a database, failed integrity check, foreign
/// schema) is logged, renamed to "<file>.damaged-<n>" and replaced by a fresh one; a damaged
/// log goes to "<file>.damaged-<n>-wal" beside a copy of the file, which stays in use. A
/// directory or file that cannot be written (or that nobody may write, which holds even for
/// root) is logged once; its saved values are loaded without changing anything on disk and
/// later writes stay in memory only (durable() reads false).
class SqlitePrefStore final : public PrefStore {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";

  /// Opens `directory`/`fileName`, creating the directory when missing.
  explicit SqlitePrefStore(const std::filesystem::path& directory,
                           std::string_view fileName = kFileName);
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void BeginBatch() override { ++batchDepth_; }
  void EndBatch() override;
  std::string_view saveProblem() const override { return saveProblem_; }

  /// True while writes reach the file.
  bool durable() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Db;
  void Open();
  void OpenReadOnly(bool fileExists, const char* why, const std::string& walDamage);
  /// False (saving off, said) when the log cannot be moved.
  bool MoveLogAside(const std::string& damage);
  /// Saving is off for good: `problem` for saveProblem(), `logLine` said once.
  void NotSaving(std::string problem, std::string_view logLine);
  void Unsaved(std::string_view key, std::optional<int64_t> value);
  /// Writes every unsaved change in one transaction, unless inside a batch.
  void Save();

  std::filesystem::path path_;
  PrefMap values_;
  /// Changes not yet on disk: a value, or none for a deleted key.
  std::map<std::string, std::optional<int64_t>, std::less<>> unsaved_;
  bool wipe_ = false;    // every key deleted before `unsaved_` applies
  bool reopen_ = false;  // the file could not be opened for a passing reason: try again
  int batchDepth_ = 0;
  std::string saveProblem_;
  std::unique_ptr<Db> db_;
};

}  // namespace engine
