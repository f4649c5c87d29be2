#pragma once
#include <string>
#include <vector>

/// `hotbone check [TEMPLATE...]`: loads each template (resource paths such as "Level/Level_2";
/// every template of the assets folder when none is named) and builds each level as a match
/// would, with its
/// navigation mesh, and lists every problem on standard output: content errors and what
/// CheckLevel finds. Exit status 0 when there is none, 1 when there is any, 2 when a named
/// template does not exist.
int RunCheck(const std::vector<std::string>& templates);
