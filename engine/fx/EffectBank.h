#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/fx/EffectSettings.h"

namespace engine {

/// The effects of a game as data: `{"effects": [{"name": "catch", "shake": 0.3, "emitters":
/// [{"count": 20, "speed": 5, "colors": [[1, 0.8, 0.2]], ...}]}]}`; the fields are those of
/// EffectSettings and EmitterSettings, by the same names ("space": "world" or "screen",
/// "shape": a UI sprite shape's name, "at": [x, y] for screenAt).
class EffectBank {
 public:
  /// Reads the bank from a JSON text; false with `error` naming the file (`sourceName`), the
  /// effect, the emitter and the field at fault (the bank is then empty).
  bool Parse(std::string_view json, std::string& error,
             std::string_view sourceName = "Effects/Particles.json");
  /// Reads the content file of resource path `path` ("Effects/Particles").
  bool Load(std::string_view path, std::string& error);

  const std::vector<EffectSettings>& effects() const { return effects_; }
  const EffectSettings* Find(std::string_view name) const;
  /// The effects to fill in what their user works out from them (the server's shape slots).
  std::vector<EffectSettings>& effectsToFill() { return effects_; }

 private:
  std::vector<EffectSettings> effects_;
};

}  // namespace engine
