/*
 * Opens and closes panels through a map from resource path to a reference that reads as none once
 * its object is gone. Init must run first, since openView parents new panels to the canvas found
 * there. An entry is stored only after a panel has been built, and closeView removes it together
 * with the object.
 */
#include "game/core/UIManager.h"

#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ResMgr.h"

void UIManager::Init() {
  canvas = world()->Find("Canvas");
  // Only the records are dropped; nothing is destroyed here.
  uilist.clear();
}

void UIManager::openView(const std::string& name) {
  if (auto it = uilist.find(name); it != uilist.end()) {
    if (engine::GameObject* panel = it->second.get()) {
      panel->SetActive(true);
      world()->run().trace().Record("panel").Str("op", "open").Str("path", name);
      return;
    }
    uilist.erase(it);  // destroyed by someone else: build it anew
  }
  auto prefab = ResMgr::ins()->GetAssetCache<engine::Prefab>(name);
  engine::GameObject* root = canvas.get();
  if (!prefab || !root) {
    engine::Log::Error("panel \"" + name + "\" cannot be opened: " +
                       (prefab ? "the scene has no active Canvas" : "no such template"));
    return;
  }
  // Keep the template's local placement; as the last child it is drawn above earlier panels.
  engine::GameObject* panel = prefab->Instantiate(*world(), root->transform());
  if (auto* rect = panel->GetComponent<engine::RectTransform>()) rect->SetOffsetMax({0, 0});
  uilist[name] = panel;
  world()->run().trace().Record("panel").Str("op", "open").Str("path", name);
}

void UIManager::closeView(engine::GameObject* view) {
  for (auto it = uilist.begin(); it != uilist.end(); ++it) {
    // The second test matters because an entry whose panel was destroyed elsewhere also reads as
    // none and would otherwise match a null `view`.
    if (it->second.get() == view && view) {
      world()->Destroy(view);
      world()->run().trace().Record("panel").Str("op", "close").Str("path", it->first);
      uilist.erase(it);
      return;
    }
  }
}
