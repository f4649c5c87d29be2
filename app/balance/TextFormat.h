#pragma once
#include <string>

namespace balance_report {

/// printf into a std::string, whatever its length; the C locale's decimal point throughout,
/// so reports read the same on every machine.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace balance_report
