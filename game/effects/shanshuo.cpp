/*
 * Swaps the renderer's material on a chain of timed calls: Flash shows a step and books the next.
 * Start saves the object's own material before the first step, since Show replaces it.
 */
#include "game/effects/shanshuo.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/ResMgr.h"

namespace {

/// Long enough for the default six steps of 0.1 s; a longer flash is cut short here.
constexpr float kRemoveSeconds = 0.7f;

}  // namespace

void shanshuo::Start() {
  if (engine::Renderer* r = gameObject()->GetComponent<engine::Renderer>()) {
    CurMaterial = r->material.asset;
  }
  TempMaterial = ResMgr::ins()->GetAssetCache<engine::Material>("Effects/white");
  Flash(0);
  BehaviourExtensions::Delay(this, kRemoveSeconds, [this] { world()->Destroy(this); });
}

void shanshuo::Flash(int32_t i) {
  // With 6 steps of 0.1 s, white shows at 0.1, 0.3 and 0.5 s, and step 6 restores the material at
  // 0.6 s.
  if (i >= times) {
    Show(CurMaterial);
    return;
  }
  Show(i % 2 == 1 ? TempMaterial : CurMaterial);
  BehaviourExtensions::Delay(this, cycle, [this, i] { Flash(i + 1); });
}

void shanshuo::Show(const std::shared_ptr<const engine::Material>& look) {
  if (engine::Renderer* r = gameObject()->GetComponent<engine::Renderer>()) r->SetMaterial(look);
}
