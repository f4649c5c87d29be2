/*
 * Lets the tests go round the store, reading and writing whole files as bytes and reaching its
 * prefs table through a separate SQLite connection that is opened and closed within the call.
 */
#pragma once
// Reading and writing the store's files as another program would, for the store's tests.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace engine {

inline std::string ReadFile(const std::filesystem::path& p) {
  // A missing file gives an empty string, the same as an empty file.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

/// Reads one key through an independent connection, as another process would.
inline std::optional<int64_t> RawRead(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int64_t> out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) ==
        SQLITE_OK) {
      // The length is passed, so a key may contain a zero byte.
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
  }
  // Needed after a failed open too, as SQLite usually hands out a handle even then.
  sqlite3_close(db);
  return out;
}

inline bool RawExec(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // Unlike the read above, this open creates the file if it is absent.
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace engine
