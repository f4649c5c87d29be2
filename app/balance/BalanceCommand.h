#pragma once

#include "app/balance/BalanceOptions.h"

namespace CLI {
class App;
}

/// The options of `hotbone balance`, each checked as it is parsed, and its `merge`
/// subcommand, which it returns. --levels and --runs are required unless merging: the caller
/// checks that once the line is parsed.
CLI::App* AddBalanceOptions(CLI::App& balance, BalanceOptions& options);
