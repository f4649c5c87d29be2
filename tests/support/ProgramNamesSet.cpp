// Linked as an object into every test, so that the names are set before any test runs.
#include "game/content/HotBoneNames.h"

namespace {
const bool kSet = (engine::ProgramNames::Set(HotBoneNames()), true);
}  // namespace
