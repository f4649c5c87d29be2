#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CheckCommand.h"
#include "app/CommandLine.h"
#include "app/EnvironmentCheck.h"
#include "app/Session.h"
#include "app/StopSignal.h"
#include "app/balance/BalanceMerge.h"
#include "app/balance/BalanceRun.h"
#include "game/content/GameContent.h"
#include "game/content/HotBoneNames.h"
#include "game/services/ServiceSettings.h"
#if defined(__ANDROID__)
#include "engine/sdlio/SdlContentReader.h"
#include "engine/sdlio/SdlLog.h"
#endif

int main(int argc, char** argv) {
  // First, so that a stop asked for at any later moment ends the run cleanly.
  StopSignal::Install();
  // Who the program is and what the game is made of, before anything reads a variable,
  // loads a template or opens a window.
  engine::ProgramNames::Set(HotBoneNames());
  RegisterGameContent();
#if defined(__ANDROID__)
  // A phone has no standard error to read and keeps the assets inside the app package.
  engine::SdlLog::Use();
  engine::SdlContentReader::Use();
#endif
  CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action == CommandLine::Action::kHelp) {
    std::fputs(line.text.c_str(), stdout);
    return 0;
  }
  if (line.action == CommandLine::Action::kRefuse) {
    std::fprintf(stderr, "hotbone: %s\n", line.text.c_str());
    return 2;
  }
  // The loader and every match that balance starts read the folder from there.
  if (!line.options.assetsDir.empty())
    ::setenv("HOTBONE_ASSETS", line.options.assetsDir.c_str(), 1);
  // Variables that are set but wrong refuse the run as a bad argument would.
  std::string problems = EnvironmentProblems() + ServiceSettings::Load("").problems;
  if (!problems.empty()) {
    problems.pop_back();
    std::fprintf(stderr, "hotbone: the environment cannot be used:\n%s\n", problems.c_str());
    return 2;
  }
  const BalanceOptions& balance = line.options.balance;
  int code = 0;
  switch (line.options.mode) {
    case SimOptions::Mode::Balance:
      code = balance.merge ? MergeBalance(balance) : RunBalance(balance);
      break;
    case SimOptions::Mode::Check:
      code = RunCheck(line.options.checkTemplates);
      break;
    default:
      code = Session(line.options).Run();
  }
  StopSignal::Reraise();
  return code;
}
