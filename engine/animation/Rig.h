#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Vec3.h"

namespace engine {

/// One bone of a rig: its parent (an earlier index, or -1 for the root) and where it sits
/// relative to that parent in the rest pose. [Units: m]
struct RigJoint {
  std::string_view name;
  int parent;
  Vec3 offset;
};

/// A fixed skeleton that clips animate. Joints are listed parents first, so a single pass in
/// index order can build model-space placements. Rigs face +z with y up; +x is the figure's
/// right. The program registers its rigs at start-up; templates and animator controllers name
/// them.
struct Rig {
  static constexpr int kMaxJoints = 16;

  std::string_view name;
  std::span<const RigJoint> joints;

  int size() const { return static_cast<int>(joints.size()); }
  /// Index of the joint with this name, or -1.
  int IndexOf(std::string_view joint) const;

  /// Makes a rig known by its name, once at start-up; the rig and its joints must outlive
  /// every run. A name already known keeps its first rig.
  static void Register(const Rig& rig);
  /// A registered rig by name, or none.
  static const Rig* Find(std::string_view name);
  /// The registered names for an error message: "\"A\", \"B\" or \"C\"" (none: "no rig").
  static std::string KnownNames();
};

}  // namespace engine
