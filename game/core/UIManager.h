#pragma once
#include <map>
#include <string>

#include "engine/scene/Object.h"
#include "game/core/VornMonoSingleton.h"

/// Opens panels (UI templates) by resource path under the scene's canvas and remembers each open
/// panel by its path, so opening it again shows the same instance.
class UIManager : public VornMonoSingleton<UIManager> {
 public:
  /// The scene's UI root, the active object named "Canvas".
  engine::Ref<engine::GameObject> canvas;
  /// Open panels by the path they were opened with.
  std::map<std::string, engine::Ref<engine::GameObject>> uilist;

  void Init();
  /// Shows the panel at `name`, building it from its template the first time. A missing template
  /// opens nothing, stores nothing and logs the path.
  void openView(const std::string& name);
  /// Destroys `view` (at the end of the frame) if it is an open panel; anything else is left alone.
  void closeView(engine::GameObject* view);
};
