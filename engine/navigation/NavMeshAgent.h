#pragma once
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace engine {

/// Moves its object over the navigation mesh towards a destination. The navigation server
/// moves it in the Simulation phase: it plans a path, accelerates along it, brakes to stop
/// within stoppingDistance of the end, turns the transform towards its motion at angularSpeed
/// and keeps to the mesh. A destination off the mesh, inside an obstacle or cut off from the
/// agent is replaced by the nearest point it can reach. Writing the transform from elsewhere
/// moves the agent too (kept on the mesh).
class NavMeshAgent : public Component {
 public:
  std::string_view TypeName() const override { return "NavMeshAgent"; }

  /// Top speed. [Units: m/s] [Limit: >= 0]
  float speed = 3.5f;
  /// Turn rate of the transform towards the motion. [Units: degrees/s] [Limit: >= 0]
  float angularSpeed = 120.0f;
  /// Rate of change of the velocity, speeding up and braking. [Units: m/s^2] [Limit: > 0]
  float acceleration = 8.0f;
  /// Stop this far from the end of the path. [Units: m] [Limit: >= 0]
  float stoppingDistance = 0.0f;
  /// Radius that non-carving obstacles are kept away from. [Units: m] [Limit: > 0]
  float radius = 0.5f;
  /// Height of the transform above the mesh surface. [Units: m]
  float baseOffset = 0.0f;
  /// While set the agent holds its place; its path and destination are kept.
  bool isStopped = false;

  /// Asks for a path to `target`, planned at the next navigation tick (the same frame when
  /// set from an Update hook; once the mesh is built when there is none yet). False while the
  /// agent is not on a mesh.
  bool SetDestination(const Vec3& target);
  /// The destination as last set.
  const Vec3& destination() const { return destination_; }
  /// Drops the path; the agent stays where it is.
  void ResetPath();
  /// Moves the agent to the mesh point nearest `position` at once, dropping its path. False
  /// when there is no mesh near it.
  bool Warp(const Vec3& position);

  /// Velocity of the last move. [Units: m/s]
  const Vec3& velocity() const { return velocity_; }
  /// Distance left along the path, or 0 without one. [Units: m]
  float remainingDistance() const { return remainingDistance_; }
  bool hasPath() const { return hasPath_; }
  /// A destination was set and is planned at the next navigation tick.
  bool pathPending() const { return replan_; }
  /// The path ends short of the destination (cut off, or inside an obstacle).
  bool pathPartial() const { return pathPartial_; }
  /// The point the path ends at: the destination or the nearest reachable point to it.
  const Vec3& pathEnd() const { return pathEnd_; }
  /// The next corner of the path the agent heads for.
  const Vec3& steeringTarget() const { return steeringTarget_; }
  /// Placed on a mesh.
  bool isOnNavMesh() const { return onMesh_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  Vec3 destination_;
  Vec3 velocity_;
  Vec3 pathEnd_;
  Vec3 steeringTarget_;
  float remainingDistance_ = 0.0f;
  bool hasPath_ = false;
  bool pathPartial_ = false;
  bool onMesh_ = false;
  bool replan_ = false;
};

}  // namespace engine
