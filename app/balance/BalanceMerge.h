#pragma once
#include "app/balance/BalanceOptions.h"

/// `hotbone balance merge DIR... --out DIR`: the report of a study from the directories of
/// its slices (`balance --shard K/N`), the same to the byte as the report of the study played
/// in one run. Refuses (exit 2, nothing written) slices of different studies, a slice missing
/// or given twice, and rows that are damaged, missing, repeated or not of their slice; 1 when
/// the report cannot be written or a merged match had failed to run.
int MergeBalance(const BalanceOptions& options);
