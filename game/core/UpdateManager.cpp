/*
 * Passes the three engine hooks on to registered behaviours through one shared loop, Run. A depth
 * counter tells whether a pass is under way: until the outermost pass ends, removals only empty
 * entries, and then Compact erases them.
 */
#include "game/core/UpdateManager.h"

#include <algorithm>

void UpdateManager::AddBehaviour(BaseBehaviour* bmb) {
  updateList.emplace_back(bmb);
  fixedupdateList.emplace_back(bmb);
  latedupdateList.emplace_back(bmb);
}

void UpdateManager::RemoveBehaviour(BaseBehaviour* bmb) {
  if (!bmb) return;
  for (List* list : {&updateList, &fixedupdateList, &latedupdateList}) {
    auto it = std::find_if(list->begin(), list->end(),
                           [bmb](const engine::Ref<BaseBehaviour>& r) { return r.get() == bmb; });
    // Only the first match is cleared, so a behaviour registered twice still runs once per pass.
    if (it != list->end()) it->reset();
  }
  if (passDepth_ == 0) Compact();
}

void UpdateManager::Compact() {
  auto gone = [](const engine::Ref<BaseBehaviour>& r) { return !r; };
  std::erase_if(updateList, gone);
  std::erase_if(fixedupdateList, gone);
  std::erase_if(latedupdateList, gone);
}

template <typename Hook>
void UpdateManager::Run(const List& list, Hook hook) {
  ++passDepth_;
  // Entries appended by a hook lie past `n`; removed ones read as none, as do destroyed ones.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // The list is read by index because a hook that registers a behaviour may reallocate the
    // vector, which would invalidate iterators.
    if (BaseBehaviour* b = list[i].get()) hook(b);
  }
  // A pass started from inside a hook ends with the depth still above 0, so the outer pass keeps
  // its indices.
  if (--passDepth_ == 0) Compact();
}

void UpdateManager::Update() {
  Run(updateList, [](BaseBehaviour* b) { b->onUpdate(); });
}

void UpdateManager::FixedUpdate() {
  Run(fixedupdateList, [](BaseBehaviour* b) { b->onFixedUpdate(); });
}

void UpdateManager::LateUpdate() {
  Run(latedupdateList, [](BaseBehaviour* b) { b->onLateUpdate(); });
}
