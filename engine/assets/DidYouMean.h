#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// `; did you mean "<name>"?` for the known name nearest an unknown one (a typo, a slip of
/// case: "sdkkey" for "sdkKey", "colour" for "color"), or "" when none is near enough to be
/// what was meant. For content errors about unknown fields, types, layers and tags.
std::string DidYouMean(std::string_view unknown, const std::vector<std::string_view>& known);
std::string DidYouMean(std::string_view unknown, const std::vector<std::string>& known);

}  // namespace engine
