#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/program/ProgramNames.h"

using engine::ProgramNames;

namespace {

// Each test names the program as it likes and puts the names and variables back after.
class ProgramNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProgramNames::Get();
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
  }
  void TearDown() override {
    ProgramNames::Set(saved_);
    ::unsetenv("DEMO_ASSETS");
    ::unsetenv("ASSETS");
    if (savedXdg_.empty()) {
      ::unsetenv("XDG_DATA_HOME");
    } else {
      ::setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
    }
  }
  ProgramNames saved_;
  std::string savedXdg_;
};

TEST_F(ProgramNamesTest, VariablesAreReadUnderTheProgramsPrefixOnly) {
  ProgramNames::Set({"demo", "Demo", "DEMO_"});
  EXPECT_EQ(ProgramNames::VariableName("ASSETS"), "DEMO_ASSETS");
  EXPECT_EQ(ProgramNames::Variable("ASSETS"), nullptr);
  ::setenv("DEMO_ASSETS", "", 1);
  EXPECT_EQ(ProgramNames::Variable("ASSETS"), nullptr) << "an empty value counts as unset";
  ::setenv("DEMO_ASSETS", "/somewhere", 1);
  ASSERT_NE(ProgramNames::Variable("ASSETS"), nullptr);
  EXPECT_STREQ(ProgramNames::Variable("ASSETS"), "/somewhere");

  // Without a prefix the engine reads no variable, not even the bare name.
  ::setenv("ASSETS", "/bare", 1);
  ProgramNames::Set({"demo", "Demo", ""});
  EXPECT_EQ(ProgramNames::Variable("ASSETS"), nullptr);
}

TEST_F(ProgramNamesTest, TheDataFolderAndItsLockAreNamedAfterTheProgram) {
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  ProgramNames::Set({"demo", "Demo", "DEMO_"});
  EXPECT_EQ(engine::DataDir(), std::filesystem::path("/data/home/demo"));
  EXPECT_EQ(engine::DataDirLock::FileName(), "demo.lock");
  // A program without a name has no data folder of its own.
  ProgramNames::Set({});
  EXPECT_TRUE(engine::DataDir().empty());
}

}  // namespace
