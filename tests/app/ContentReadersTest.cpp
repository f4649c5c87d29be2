// Every reader of a JSON file the program reads, faced with the same faults: each must say the
// same thing in the same words (the file, where in it, the field, the problem).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/InputScript.h"
#include "app/balance/StudyPlan.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/ContentFile.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/audio/SoundBank.h"
#include "engine/fx/EffectBank.h"
#include "game/content/GameContent.h"
#include "game/services/ServiceSettings.h"

namespace {

namespace fs = std::filesystem;

// One row of the table in Readers(). The rows fill these fields by position, so a field added,
// removed or moved here has to be matched in each row. missingIsFine comes last and has a default,
// so a row that doesn't need it can end at maxWords.
struct Reader {
  const char* name;
  /// Where the reader looks, inside the scratch folder.
  std::string file;
  /// Reads the file; the error, or "" when it loaded.
  std::function<std::string(const fs::path& dir)> read;
  /// A document that loads.
  std::string good;
  /// The same with one field misspelt: where it sits, the misspelling and the field meant.
  std::string misspelt;
  // Goes between the file name and the misspelt field in the expected message. Empty when that
  // field sits at the top level of the document, as "tag" does in the project settings.
  std::string misspeltPlace;
  const char* typo;
  const char* meant;
  /// The same with one value of the wrong kind (a string): where it sits.
  std::string wrongKind;
  // Leads right up to the faulty value, so unlike misspeltPlace it includes the field itself, and
  // the element too when the value is in a list.
  std::string wrongKindPlace;
  /// The largest file the reader takes, in the words of the refusal.
  long long maxBytes;
  // Has to agree with maxBytes: 1 << 20 goes with "1 MiB", 64 << 10 with "64 KiB".
  const char* maxWords;
  /// A file that is not there is no fault (optional settings).
  bool missingIsFine = false;
};

// Text without a newline comes back whole, because find then gives npos; an empty text stays empty
// and so still means "loaded".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Builds the table anew on each call. Each lambda turns its reader's own way of reporting (a bool
// and an error string, a result with an error member, a list of problems) into the one convention
// of Reader::read. A row whose file lies in a new folder also needs that folder in SetUp, as Write
// does not create it.
std::vector<Reader> Readers() {
  auto resource = [](const char* path) {
    // Captures the pointer, not the text; that holds because the paths passed in are string
    // literals, which outlive the returned function.
    return [path](const fs::path&) {
      std::string error;
      return engine::Resources::Reload(path, error) ? std::string() : error;
    };
  };
  return {
      {"template", "assets/Level/T.json", resource("Level/T"),
       R"({"name": "T", "children": [{"name": "C", "active": true}]})",
       R"({"name": "T", "children": [{"name": "C", "activ": true}]})", R"(object "T/C": )", "activ",
       "active", R"({"name": "T", "children": [{"name": "C", "active": "yes"}]})",
       R"(object "T/C": field "active": )", engine::kMaxContentBytes, "16 MiB"},
      {"material", "assets/Material/M.json", resource("Material/M"),
       R"({"asset": "Material", "color": [1, 0, 0]})",
       R"({"asset": "Material", "colour": [1, 0, 0]})", "", "colour", "color",
       R"({"asset": "Material", "texture": "a", "color": ["1", 0, 0]})",
       R"(field "color": element 0: )", engine::kMaxContentBytes, "16 MiB"},
      {"animator controller", "assets/Animator/A.json",
       [](const fs::path&) {
         // The test loads the same name again after every rewrite of the file, so a controller
         // cached from an earlier step must not answer for the new text.
         engine::AnimatorController::ClearCache();
         return engine::AnimatorController::Load("Animator/A").error;
       },
       R"({"rig": "Humanoid", "states": [{"name": "a", "length": 1}]})",
       R"({"rig": "Humanoid", "states": [{"name": "a", "lenght": 1}]})",
       R"(field "states": element 0: )", "lenght", "length",
       R"({"rig": "Humanoid", "states": [{"name": "a", "length": 1, "loop": "yes"}]})",
       R"(field "states": element 0: field "loop": )", engine::kMaxContentBytes, "16 MiB"},
      {"sound bank", "assets/Audio/Sounds.json",
       [](const fs::path&) {
         engine::SoundBank bank;
         std::string error;
         return bank.Load(error) ? std::string() : error;
       },
       R"({"sounds": [{"name": "a", "layers": [{"gain": 0.5}]}]})",
       R"({"sounds": [{"name": "a", "layers": [{"gian": 0.5}]}]})",
       R"(field "sounds": element 0: field "layers": element 0: )", "gian", "gain",
       R"({"sounds": [{"name": "a", "layers": [{"gain": "0.5"}]}]})",
       R"(field "sounds": element 0: field "layers": element 0: field "gain": )", 1 << 20, "1 MiB"},
      {"effect bank", "assets/Effects/Particles.json",
       [](const fs::path&) {
         // A new bank for each read, so nothing from the previous document can affect this result.
         engine::EffectBank bank;
         std::string error;
         return bank.Load("Effects/Particles", error) ? std::string() : error;
       },
       R"({"effects": [{"name": "a", "emitters": [{"count": 3}]}]})",
       R"({"effects": [{"name": "a", "emitters": [{"cuont": 3}]}]})",
       R"(field "effects": element 0: field "emitters": element 0: )", "cuont", "count",
       R"({"effects": [{"name": "a", "emitters": [{"count": "3"}]}]})",
       R"(field "effects": element 0: field "emitters": element 0: field "count": )", 1 << 20,
       "1 MiB"},
      {"project settings", "settings/ProjectSettings.json",
       [](const fs::path& dir) {
         engine::ProjectSettings settings;
         std::string error;
         // This reader takes a full path, so its file can lie apart from the copy in assets/ that
         // SetUp provides for the templates; damaging one leaves the other intact.
         return engine::ProjectSettings::ReadFile((dir / "settings/ProjectSettings.json").string(),
                                                  settings, error)
                    ? std::string()
                    : error;
       },
       R"({"tags": ["player"]})", R"({"tag": ["player"]})", "", "tag", "tags",
       R"({"tags": "player"})", R"(field "tags": )", engine::kMaxContentBytes, "16 MiB"},
      {"pointer script", "script.json",
       [](const fs::path& dir) {
         // Here "yy" is added beside a valid "y" instead of replacing it, since a missing "y" is a
         // fault of its own with another message. The misspelt document is a plain list and the
         // wrong-kind one an object with "events", which is why their places begin differently.
         std::string error;
         return LoadInputScript((dir / "script.json").string(), error) ? std::string() : error;
       },
       R"([{"frame": 1, "op": "down", "x": 1, "y": 2}])",
       R"([{"frame": 1, "op": "down", "x": 1, "y": 2, "yy": 3}])", "element 0: ", "yy", "y",
       R"({"seed": 1, "events": [{"frame": 1, "op": "down", "x": "1", "y": 2}]})",
       R"(field "events": element 0: field "x": )", kMaxInputScriptBytes, "64 MiB"},
      {"service settings", "data/services.json",
       [](const fs::path& dir) {
         // Takes the folder rather than the file. Only the first problem is compared.
         return FirstLine(ServiceSettings::Load((dir / "data").string()).problems);
       },
       R"({"vpn": {"dialogConnects": true}})", R"({"vpn": {"dialogConect": true}})",
       R"(field "vpn": )", "dialogConect", "dialogConnects",
       R"({"vpn": {"dialogConnects": "yes"}})", R"(field "vpn": field "dialogConnects": )",
       64 << 10, "64 KiB", true},
      {"balance study", "slice/study.json",
       [](const fs::path& dir) {
         Study study;
         std::string error;
         return ReadStudyJson((dir / "slice/study.json").string(), study, error) ? std::string()
                                                                                 : error;
       },
       R"({"levels": [1, 2], "runs": 1, "maxSeconds": 90, "shard": [1, 1]})",
       R"({"levels": [1, 2], "runs": 1, "maxSecond": 90, "shard": [1, 1]})", "", "maxSecond",
       "maxSeconds", R"({"levels": [1, 2], "runs": "1", "maxSeconds": 90, "shard": [1, 1]})",
       R"(field "runs": )", engine::kMaxContentBytes, "16 MiB"},
  };
}

// Gives each test a scratch folder and points the resource lookup at it. The environment variable,
// the resource root and the controller cache belong to the whole process, so TearDown has to undo
// them for later tests.
class ContentReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameContent();  // the rigs that controllers name
    // The process id keeps test programs running at the same time out of each other's folder; the
    // removal that follows clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("hb_readers_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    for (const char* sub : {"assets/Level", "assets/Material", "assets/Animator", "assets/Audio",
                            "assets/Effects", "settings", "data", "slice"}) {
      fs::create_directories(dir_ / sub);
    }
    // The shipped layers and tags, for the templates.
    fs::copy_file(fs::path(HOTBONE_SOURCE_DIR) / "assets/ProjectSettings.json",
                  dir_ / "assets/ProjectSettings.json");
    ::setenv("HOTBONE_ASSETS", (dir_ / "assets").c_str(), 1);
    engine::Resources::SetRoot("");
  }
  void TearDown() override {
    ::unsetenv("HOTBONE_ASSETS");
    engine::Resources::SetRoot("");
    engine::AnimatorController::ClearCache();
    fs::remove_all(dir_);
  }
  // Writes `text` as the reader's file (private to the user, as settings with keys must be).
  fs::path Write(const Reader& r, const std::string& text) {
    const fs::path file = dir_ / r.file;
    fs::remove_all(file);
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before a reader opens it. Binary mode keeps the bytes exactly as given.
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    return file;
  }
  fs::path dir_;
};

TEST_F(ContentReaders, EachFaultIsSaidTheSameWayByEveryReader) {
  for (const Reader& r : Readers()) {
    SCOPED_TRACE(r.name);
    const std::string file = (dir_ / r.file).string();

    Write(r, r.good);
    EXPECT_EQ(r.read(dir_), "");
    // A byte order mark is no fault.
    Write(r, "\xEF\xBB\xBF" + r.good);
    EXPECT_EQ(r.read(dir_), "");

    Write(r, r.misspelt);
    EXPECT_EQ(r.read(dir_), file + ": " + r.misspeltPlace + "field \"" + r.typo +
                                "\": unknown field; did you mean \"" + r.meant + "\"?");

    Write(r, r.wrongKind);
    const std::string wrong = r.read(dir_);
    // rfind with position 0 can match only at the start, so this is a prefix test. The words
    // between the prefix and the ending differ with the kind each field takes and are left open.
    EXPECT_EQ(wrong.rfind(file + ": " + r.wrongKindPlace + "expected ", 0), 0u) << wrong;
    EXPECT_TRUE(wrong.ends_with(", found a string")) << wrong;

    // The first text breaks off where a value should follow; the second holds the byte FF, which
    // never occurs in valid UTF-8.
    for (const char* damaged : {"{\"a\": ", "[\"\xFF\"]"}) {
      Write(r, damaged);
      const std::string error = r.read(dir_);
      EXPECT_EQ(error.rfind(file + ": not valid JSON: parse error at line 1, column ", 0), 0u)
          << error;
    }

    // JSON allows white space after the value, so padding with blanks brings the file to exactly
    // maxBytes without changing its meaning.
    Write(r, r.good + std::string(r.maxBytes - r.good.size(), ' '));
    EXPECT_EQ(r.read(dir_), "") << "a file of exactly the limit";
    // The added byte is a zero, which is not valid JSON; the message expected next shows that the
    // size is judged before the content.
    fs::resize_file(file, r.maxBytes + 1);
    EXPECT_EQ(r.read(dir_), file + ": cannot be read: larger than " + r.maxWords);

    fs::remove(file);
    EXPECT_EQ(r.read(dir_),
              r.missingIsFine ? "" : file + ": cannot be read: No such file or directory");
    fs::create_directory(file);
    EXPECT_EQ(r.read(dir_), file + ": cannot be read: it is a directory");
    fs::remove(file);
    // Opening a pipe for reading normally waits for a writer, and there is none here: a reader
    // that opened it without care would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(r.read(dir_), file + ": cannot be read: it is not a regular file");
    fs::remove(file);
  }
}

}  // namespace
