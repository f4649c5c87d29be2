#pragma once

namespace engine {

class GameObject;
class Transform;

/// Copies a live object with its children and components into the original's world.
///
/// - Each object keeps its name, tag, layer, active flag, persistence and local placement; the
///   copy's root keeps the original's world placement and goes under `parent` (none: the top
///   level of the scene).
/// - Each component of a registered type is built anew and its designer fields are copied
///   from the live component (values as they are now, not as the template set them); its
///   enabled flag is copied too. Runtime state that is not a designer field is not copied: the
///   copy starts from the type's defaults and runs its own hooks.
/// - References to objects or components inside the cloned tree (the root included) point
///   into the copy; references outside the tree are kept.
/// - Components of unregistered types are left out, with a warning naming the object and the
///   type; references to them from inside the tree read as none in the copy.
/// - Creation hooks run after the whole copy exists and every reference is set, as for a
///   template; those of inactive objects wait until the objects become active.
GameObject* Clone(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine
