#include "app/balance/MatchStats.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

std::string StringOf(const json& line, const char* key) {
  auto it = line.find(key);
  return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double NumberOf(const json& line, const char* key) {
  auto it = line.find(key);
  return it != line.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The cell of a coordinate, counted from the origin; far-off values are held at the edge.
int Cell(double v, double size) {
  return static_cast<int>(std::floor(std::clamp(v / size, -1e6, 1e6)));
}

}  // namespace

void MatchTraceReader::Line(std::string_view text) {
  if (stats_.decided || text.empty()) return;
  json line = json::parse(text, nullptr, false);
  if (!line.is_object()) {
    if (stats_.error.empty()) stats_.error = "not a trace line: " + std::string(text.substr(0, 80));
    return;
  }
  const std::string kind = StringOf(line, "kind");
  const double time = NumberOf(line, "time");
  if (kind == "level" && stats_.templateNumber == 0) {
    stats_.templateNumber = static_cast<int>(NumberOf(line, "template"));
  }
  if (!started_) {
    if (kind == "event" && StringOf(line, "name") == "GAME_START") {
      started_ = true;
      startTime_ = time;
    }
    // Before the start only the dog's speed counts (it may be set as the level loads).
    if (kind != "dog") return;
  }
  if (kind == "throw") {
    ++stats_.throws;
    passTo_ = StringOf(line, "to");
    passPending_ = true;
  } else if (kind == "catch") {
    ++stats_.catches;
    auto at = lastPlace_.find(StringOf(line, "player"));
    if (at != lastPlace_.end()) {
      ++stats_.places.catches[{Cell(at->second.first, PlaceGrid::kCatchCell),
                               Cell(at->second.second, PlaceGrid::kCatchCell)}];
    }
    passTo_.clear();
    passPending_ = true;
  } else if (kind == "pick") {
    // After a catch any pick passes the bone on; after a throw, only its target's.
    if (passPending_ && (passTo_.empty() || passTo_ == StringOf(line, "player"))) {
      ++stats_.handOvers;
    }
    passPending_ = false;
  } else if (kind == "state") {
    if (StringOf(line, "to") == "Fall") ++stats_.falls;
  } else if (kind == "pos") {
    auto body = line.find("body");
    // Players alone have hips; the dog and the bone are not where players spend their time.
    if (body == line.end() || !body->is_array() || body->size() != 3 || !line.contains("hips")) {
      return;
    }
    const double x = (*body)[0].is_number() ? (*body)[0].get<double>() : 0.0;
    const double z = (*body)[2].is_number() ? (*body)[2].get<double>() : 0.0;
    lastPlace_[StringOf(line, "name")] = {x, z};
    // A caught player lies where it was caught; it is out of the match.
    if (StringOf(line, "state") != "End") {
      ++stats_.places.time[{Cell(x, PlaceGrid::kTimeCell), Cell(z, PlaceGrid::kTimeCell)}];
    }
  } else if (kind == "dog") {
    stats_.dogTopSpeed = std::max(stats_.dogTopSpeed, NumberOf(line, "speed"));
  } else if (kind == "result") {
    stats_.decided = true;
    auto win = line.find("win");
    stats_.win = win != line.end() && win->is_boolean() && win->get<bool>();
    stats_.length = time - startTime_;
  }
}
