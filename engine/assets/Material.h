#pragma once
#include <string>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"

namespace engine {

/// Surface look of a mesh: a colour and an optional texture name.
class Material : public Asset {
 public:
  Color color = Color::White();
  std::string texture;
};

}  // namespace engine
