// Runs the content fuzz entry over every file of the given folders, without libFuzzer, so that
// the normal build checks the kept corpus and the crash reproducers on every test run. An input
// that crashes or aborts ends the run with a failure. The whole set then runs again, twice: a
// loader that keeps something from one input to the next shows as resident memory that grows
// from one round to the next, and fails the run too.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// Rounds after the first, which fills the caches of the shipped assets.
constexpr int kRepeats = 2;
// What the later rounds may add to the first one's resident memory: allocator slack, not one
// more copy of anything. [Units: KiB]
constexpr long kMaxGrowthKiB = 4 * 1024;

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Input {
  std::string name;
  std::string bytes;
};

void RunAll(const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(in.bytes.data()), in.bytes.size());
    if (engine::World::current()) {
      std::fprintf(stderr, "%s: a world outlived its input\n", in.name.c_str());
      std::exit(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER|FILE...\n", argv[0]);
    return 2;
  }
  std::vector<Input> inputs;
  for (int i = 1; i < argc; ++i) {
    std::vector<fs::path> files;
    if (fs::is_directory(argv[i])) {
      for (const auto& e : fs::directory_iterator(argv[i])) {
        // Dot files keep a folder in the tree; they are not inputs.
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') {
          files.push_back(e.path());
        }
      }
      std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(argv[i])) {
      files.push_back(argv[i]);
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
      return 2;
    }
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      inputs.push_back({f.string(), std::string(std::istreambuf_iterator<char>(in), {})});
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs\n");
    return 2;
  }
  RunAll(inputs);
  const long first = ResidentKiB();
  for (int r = 0; r < kRepeats; ++r) RunAll(inputs);
  const long last = ResidentKiB();
  std::printf("%zu inputs, %d rounds: resident %ld KiB after the first, %ld KiB after the last\n",
              inputs.size(), kRepeats + 1, first, last);
  if (last - first > kMaxGrowthKiB) {
    std::fprintf(stderr, "resident memory grew by %ld KiB over %d repeated rounds\n", last - first,
                 kRepeats);
    return 1;
  }
  return 0;
}
