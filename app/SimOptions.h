#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Command line of `hotbone` and `hotbone sim`.
struct SimOptions {
  enum class Mode { Play, Sim };
  Mode mode = Mode::Play;
  uint64_t seed = 1;
  int64_t frames = 600;
  /// Empty: the user's data directory for play, an in-memory store for sim (so that runs with
  /// the same seed and input replay exactly).
  std::string dataDir;
  /// Trace destination ("-" = standard output); empty = none.
  std::string tracePath;
  /// Pointer script (JSON); empty = no input.
  std::string inputPath;

  /// Parses argv[1..]; none with `error` set on a bad argument.
  static std::optional<SimOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
};
