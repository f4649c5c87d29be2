/*
 * Connects EventValue's JSON output to the trace's own number and string writers; a scene object
 * is written as its name, or null without one.
 */
#include "game/core/EventValue.h"

#include "engine/trace/Trace.h"

void EventValue::AppendNumber(double v, std::string& out) {
  engine::Trace::AppendJsonNumber(out, v);
}

void EventValue::AppendString(const std::string& s, std::string& out) {
  engine::Trace::AppendJsonString(out, s);
}

void EventValue::AppendObjectName(const engine::GameObject* go, std::string& out) {
  if (go) {
    engine::Trace::AppendJsonString(out, go->name());
  } else {
    out += "null";
  }
}
