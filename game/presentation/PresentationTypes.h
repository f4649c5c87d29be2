#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the camera rig's and the HUD's component types and their designer fields.
void RegisterPresentationTypes(engine::TypeRegistry& registry);
