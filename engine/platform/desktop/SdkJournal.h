#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One list of the calls that several SDK doubles received, in the order they came, so a test
/// can check an order across SDKs ("analytics Initialize", "ads SetSdkKey ..."). Main thread.
class SdkJournal {
 public:
  void Add(std::string_view sdk, std::string_view call, std::string_view argument = {}) {
    std::string line(sdk);
    line += ' ';
    line += call;
    if (!argument.empty()) {
      line += ' ';
      line += argument;
    }
    lines_.push_back(std::move(line));
  }
  const std::vector<std::string>& lines() const { return lines_; }
  /// Index of the first line equal to `line`, or -1.
  int IndexOf(std::string_view line) const {
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i] == line) return static_cast<int>(i);
    return -1;
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace engine
