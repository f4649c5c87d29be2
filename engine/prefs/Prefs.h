#pragma once
#include <memory>

#include "engine/prefs/PrefStore.h"

namespace engine {

/// The process-wide preference store (main thread only). The app installs the durable
/// store at start-up; until then, and after Set(nullptr), a fresh in-memory store
/// serves, so tests never touch the user's files.
class Prefs {
 public:
  static PrefStore& Instance();
  static void Set(std::unique_ptr<PrefStore> store);
};

}  // namespace engine
