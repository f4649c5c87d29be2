#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/prefs/PrefMap.h"
#include "engine/prefs/PrefStore.h"

namespace engine {

/// Preferences in a SQLite file. Reads come from a copy loaded at open; each write goes
/// to the copy and is committed and synced to the file before the call returns, so a
/// crash or power loss right after it keeps the value.
///
/// Opening never fails: a damaged file (not a database, failed integrity check, foreign
/// schema) is logged, renamed to "<file>.damaged-<n>" and replaced by a fresh one. A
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

  /// True while writes reach the file.
  bool durable() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Db;
  void Open();
  void OpenReadOnly(bool fileExists, const char* why);

  std::filesystem::path path_;
  PrefMap values_;
  std::unique_ptr<Db> db_;
};

}  // namespace engine
