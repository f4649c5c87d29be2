#include <cstdio>
#include <string>
#include <vector>

#include "app/Session.h"
#include "app/SimOptions.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = SimOptions::Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "hotbone: %s\n%s\n", error.c_str(), SimOptions::Usage());
    return 2;
  }
  return Session(*options).Run();
}
