// Cost of the preference store: a durable write is one fsync-bound commit; reads come
// from memory. Set HOTBONE_PREFS_BENCH_DIR to measure on a particular disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/trace/Log.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeBenchDir() {
  const char* base = std::getenv("HOTBONE_PREFS_BENCH_DIR");
  std::string tmpl =
      ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "hotbone-prefs-bench-XXXXXX";
  return mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
}

void BM_SqliteSetIntDurable(benchmark::State& state) {
  fs::path dir = MakeBenchDir();
  {
    engine::SqlitePrefStore store(dir);
    if (!store.durable()) state.SkipWithError("no writable bench directory");
    int gold = 0;
    for (auto _ : state) store.SetInt("GAME_GOLDNUM", ++gold);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SqliteSetIntDurable)->Unit(benchmark::kMicrosecond);

void BM_SqliteGetInt(benchmark::State& state) {
  fs::path dir = MakeBenchDir();
  {
    engine::SqlitePrefStore store(dir);
    store.SetInt("GAME_LEVELID", 3);
    store.SetInt("GAME_GOLDNUM", 210);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("GAME_LEVELID", 1));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SqliteGetInt);

void BM_SqliteOpen(benchmark::State& state) {
  fs::path dir = MakeBenchDir();
  { engine::SqlitePrefStore(dir).SetInt("GAME_LEVELID", 3); }
  for (auto _ : state) {
    engine::SqlitePrefStore store(dir);
    benchmark::DoNotOptimize(store.GetInt("GAME_LEVELID"));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMicrosecond);

void BM_MemorySetInt(benchmark::State& state) {
  engine::MemoryPrefStore store;
  int gold = 0;
  for (auto _ : state) store.SetInt("GAME_GOLDNUM", ++gold);
}
BENCHMARK(BM_MemorySetInt);

}  // namespace
