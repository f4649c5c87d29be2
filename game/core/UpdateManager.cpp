#include "game/core/UpdateManager.h"

#include <algorithm>

namespace {

void RemoveOne(std::vector<engine::Ref<BaseBehaviour>>& list, BaseBehaviour* bmb) {
  auto it = std::find_if(list.begin(), list.end(), [bmb](const auto& r) { return r.get() == bmb; });
  if (it != list.end()) list.erase(it);
}

// Index loop: a hook may register or remove behaviours. Destroyed ones are skipped.
template <typename Fn>
void Run(const std::vector<engine::Ref<BaseBehaviour>>& list, Fn fn) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (BaseBehaviour* b = list[i].get()) fn(b);
  }
}

}  // namespace

void UpdateManager::AddBehaviour(BaseBehaviour* bmb) {
  updateList.emplace_back(bmb);
  fixedupdateList.emplace_back(bmb);
  latedupdateList.emplace_back(bmb);
}

void UpdateManager::RemoveBehaviour(BaseBehaviour* bmb) {
  RemoveOne(updateList, bmb);
  RemoveOne(fixedupdateList, bmb);
  RemoveOne(latedupdateList, bmb);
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
