#pragma once
#include <string>

#include "app/balance/BalanceOptions.h"

/// Plays `runs` autoplay matches per level, each in a run of its own on one of `jobs` threads
/// (the same matches, and traces, as `sim` gives), and writes the report into the out
/// directory. Progress goes to
/// standard error (a bar on a terminal), the throughput to standard output. The exit code:
/// 0, or 1 when a match failed to run or the report could not be written.
int RunBalance(const BalanceOptions& options);

/// The cores this process may run on (its affinity mask), at least 1.
int AvailableCores();
