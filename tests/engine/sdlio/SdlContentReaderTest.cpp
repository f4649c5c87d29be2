/*
 * Holds the SDL content reader to the behaviour of the POSIX one: same bytes, same error words,
 * same missing flag. Each file is read through both and the results compared, first over the
 * shipped assets and then over files made to be refused. The last test checks that ReadContentFile
 * calls whichever reader is installed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/ContentFile.h"
#include "engine/sdlio/SdlContentReader.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct Result {
  bool ok = false;
  std::string text, error;
  bool missing = false;
};

Result Read(ContentReader reader, const std::string& file, long long maxBytes = kMaxContentBytes) {
  Result r;
  r.ok = reader(file, r.text, r.error, &r.missing, maxBytes);
  return r;
}

// Takes the POSIX result as the expected one, for success and failure alike.
void ExpectSame(const std::string& file, long long maxBytes = kMaxContentBytes) {
  const Result posix = Read(&ReadPosixContentFile, file, maxBytes);
  const Result sdl = Read(&SdlContentReader::Read, file, maxBytes);
  EXPECT_EQ(sdl.ok, posix.ok) << file;
  EXPECT_EQ(sdl.error, posix.error) << file;
  EXPECT_EQ(sdl.missing, posix.missing) << file;
  // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the whole
  // contents.
  EXPECT_TRUE(sdl.text == posix.text) << file << ": " << sdl.text.size() << " bytes through SDL, "
                                      << posix.text.size() << " as a file";
}

}  // namespace

TEST(SdlContentReader, EveryShippedAssetReadsAsTheSameBytes) {
  const fs::path assets = fs::path(HOTBONE_SOURCE_DIR) / "assets";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (!entry.is_regular_file()) continue;
    ExpectSame(entry.path().string());
    ++files;
  }
  // Without this an almost empty folder would pass, as the loop would have compared next to
  // nothing.
  EXPECT_GT(files, 10) << "the shipped assets were not found under " << assets;
}

TEST(SdlContentReader, RefusesWhatThePosixReaderRefusesWithTheSameWords) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/hb_sdlread_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "Empty.json").close();
  std::ofstream(dir / "Big.json") << std::string(2048, 'x');
  // Opening a pipe that has no writer normally blocks, so a reader must refuse it without waiting.
  ASSERT_EQ(::mkfifo((dir / "Pipe.json").c_str(), 0600), 0);
  fs::create_directory(dir / "Folder.json");
  // Big.json holds 2048 bytes: a limit of 1024 refuses it and a limit of 2048 accepts it, so the
  // limit itself is still allowed.
  struct Case {
    const char* name;
    long long maxBytes;
    bool ok;
    const char* error;
  } cases[] = {
      {"Missing.json", kMaxContentBytes, false, "No such file or directory"},
      {"Empty.json", kMaxContentBytes, true, ""},
      {"Big.json", 1024, false, "larger than 1 KiB"},
      {"Big.json", 2048, true, ""},
      {"Pipe.json", kMaxContentBytes, false, "it is not a regular file"},  // and no wait
      {"Folder.json", kMaxContentBytes, false, "it is a directory"},
      {"Missing/Deeper.json", kMaxContentBytes, false, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const std::string file = (dir / c.name).string();
    SCOPED_TRACE(file);
    ExpectSame(file, c.maxBytes);
    // Checked against fixed words too, since two readers that agree could both be wrong.
    const Result sdl = Read(&SdlContentReader::Read, file, c.maxBytes);
    EXPECT_EQ(sdl.ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(sdl.error, file + ": cannot be read: " + c.error);
    }
  }
  EXPECT_TRUE(Read(&SdlContentReader::Read, (dir / "Missing.json").string()).missing);
  fs::remove_all(dir);
}

TEST(SdlContentReader, ReadContentFileGoesThroughTheReaderInstalled) {
  const std::string file = std::string(HOTBONE_SOURCE_DIR) + "/assets/Level/Level_1.json";
  // Static, so the lambda can count without a capture.
  static int calls = 0;
  SetContentReader([](const std::string& f, std::string& text, std::string& error, bool* missing,
                      long long maxBytes) {
    ++calls;
    return SdlContentReader::Read(f, text, error, missing, maxBytes);
  });
  std::string text, error;
  EXPECT_TRUE(ReadContentFile(file, text, error)) << error;
  EXPECT_EQ(calls, 1);
  // Also keeps the counting reader from staying installed after this test.
  SetContentReader(nullptr);
  std::string again;
  EXPECT_TRUE(ReadContentFile(file, again, error)) << error;
  EXPECT_EQ(calls, 1) << "nullptr is the POSIX reader again";
  EXPECT_EQ(again, text);
}
