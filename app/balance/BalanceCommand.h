#pragma once

#include "app/balance/BalanceOptions.h"

namespace CLI {
class App;
}

/// The options of `hotbone balance`, each checked as it is parsed.
void AddBalanceOptions(CLI::App& balance, BalanceOptions& options);
