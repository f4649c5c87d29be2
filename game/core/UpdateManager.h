#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "game/core/BaseBehaviour.h"

/// Drives registered behaviours' per-frame, physics-step and late hooks from one place. The three
/// lists always hold the same registrations in the same order.
///
/// A pass walks its list as it was when the pass began: a registration removed during the pass
/// is skipped if it has not run yet, and one added during the pass runs from the next pass on.
/// Registrations of behaviours that have been destroyed are dropped.
class UpdateManager : public engine::Component {
 public:
  std::vector<engine::Ref<BaseBehaviour>> updateList;
  std::vector<engine::Ref<BaseBehaviour>> fixedupdateList;
  std::vector<engine::Ref<BaseBehaviour>> latedupdateList;

  /// Appends to all three lists; registering twice runs twice.
  void AddBehaviour(BaseBehaviour* bmb);
  /// Removes the first registration of `bmb` from each list.
  void RemoveBehaviour(BaseBehaviour* bmb);

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  using List = std::vector<engine::Ref<BaseBehaviour>>;
  template <typename Hook>
  void Run(const List& list, Hook hook);
  /// Drops cleared registrations and those of destroyed behaviours from all three lists.
  void Compact();

  // While a pass runs, removals clear their entry instead of erasing it, so the entries of
  // the pass keep their places; the pass compacts the lists when it ends.
  int passDepth_ = 0;
};
