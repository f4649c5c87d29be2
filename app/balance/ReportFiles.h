#pragma once
#include <string>
#include <utility>
#include <vector>

/// Writes the files (name, text) into `dir`, created 0755 when missing, each 0644 whatever the
/// umask. The old files are replaced only once every new one is whole on disk: each is written
/// to a temporary beside it and renamed over it at the end, so a failed or stopped write
/// leaves the previous report as it was. False with `error` set when any write fails.
bool WriteReportFiles(const std::string& dir,
                      const std::vector<std::pair<std::string, std::string>>& files,
                      std::string& error);
