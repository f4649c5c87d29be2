#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/BaseBehaviour.h"

/// Drives registered behaviours' per-frame, physics-step and late hooks from one place. The three
/// lists always hold the same registrations in the same order.
class UpdateManager : public engine::Component {
 public:
  std::vector<engine::Ref<BaseBehaviour>> updateList;
  std::vector<engine::Ref<BaseBehaviour>> fixedupdateList;
  std::vector<engine::Ref<BaseBehaviour>> latedupdateList;

  /// Appends to all three lists; registering twice runs twice.
  void AddBehaviour(BaseBehaviour* bmb);
  /// Removes one registration from each list.
  void RemoveBehaviour(BaseBehaviour* bmb);

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
};
