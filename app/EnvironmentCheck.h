#pragma once
#include <string>

/// What is wrong with the environment variables the game reads, one line each; empty when
/// nothing is. A variable that is set names something that must be there: a run that would
/// quietly fall back to another folder or font is not what its user asked for. The service
/// settings (HOTBONE_AD_*, HOTBONE_ATTRIBUTION_TOKEN) are checked with the settings file.
std::string EnvironmentProblems();
