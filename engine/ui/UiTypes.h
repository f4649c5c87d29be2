#pragma once

namespace engine {

class TypeRegistry;

/// Registers Canvas, RectTransform, Image, Text, Button and Joystick with their designer
/// fields.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine
