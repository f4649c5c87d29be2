/*
 * Finds a scene object by a slash-separated path and, if asked, creates the parts that are absent.
 * The public overload splits the path, and the recursive one then resolves one name per call,
 * passing each object found as the root for the next.
 */
#include "game/core/MonoSingletonCreator.h"

engine::GameObject* MonoSingletonCreator::FindSceneObject(const std::string& path, bool build,
                                                          bool dontDestroy) {
  if (path.empty()) return nullptr;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    // "A/B" gives "A" and "B"; without a slash the whole path is the single part.
    parts.push_back(
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return FindSceneObject(nullptr, parts, 0, build, dontDestroy);
}

engine::GameObject* MonoSingletonCreator::FindSceneObject(engine::GameObject* root,
                                                          const std::vector<std::string>& subPath,
                                                          size_t index, bool build,
                                                          bool dontDestroy) {
  engine::World* world = engine::World::current();
  if (!world || index >= subPath.size()) return nullptr;
  const std::string& name = subPath[index];
  engine::GameObject* found = nullptr;
  if (!root) {
    // Only the first name is searched for in the whole world; later ones are looked up from the
    // object found before.
    found = world->Find(name);
  } else if (engine::Transform* child = root->transform()->Find(name)) {
    found = child->gameObject();
  }
  if (!found && build) {
    found = world->CreateObject(name);
    if (root) found->transform()->SetParent(root->transform(), true);
    // Only the topmost object is marked; its children stay with it.
    if (index == 0 && dontDestroy && !IsUnitTestMode) found->SetPersistent(true);
  }
  // Without build, the first absent name ends the search.
  if (!found) return nullptr;
  // The last name is the object asked for; earlier ones only lead to it.
  if (index + 1 == subPath.size()) return found;
  return FindSceneObject(found, subPath, index + 1, build, dontDestroy);
}
