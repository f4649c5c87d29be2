#include "app/InputScript.h"

#include <fstream>
#include <nlohmann/json.hpp>

std::unique_ptr<engine::ScriptedPointerSource> LoadInputScript(const std::string& path,
                                                               std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return nullptr;
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_array()) {
    error = path + ": expected a JSON list of pointer events";
    return nullptr;
  }
  auto source = std::make_unique<engine::ScriptedPointerSource>();
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    std::string where = path + ": event " + std::to_string(i);
    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
        !e.contains("op") || !e["op"].is_string() || !e.contains("x") || !e["x"].is_number() ||
        !e.contains("y") || !e["y"].is_number()) {
      error = where + ": needs \"frame\" (whole number), \"op\", \"x\" and \"y\"";
      return nullptr;
    }
    int64_t frame = e["frame"].get<int64_t>();
    engine::Vec2 px{e["x"].get<float>(), e["y"].get<float>()};
    std::string op = e["op"].get<std::string>();
    if (op == "down") {
      source->Down(frame, px);
    } else if (op == "move") {
      source->Move(frame, px);
    } else if (op == "up") {
      source->Up(frame, px);
    } else {
      error = where + ": field \"op\": expected \"down\", \"move\" or \"up\"";
      return nullptr;
    }
  }
  return source;
}
