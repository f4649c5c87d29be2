/*
 * Turns the JSON text of an object template into a checked tree of nodes, and builds live objects
 * from that tree. Parse runs ParseNode, which fills the nodes and copies in other templates, then
 * CheckNode, which decodes each value once and tests references against the finished tree.
 * Instantiate and InstantiateScene rely on those checks: Build creates objects and decodes the
 * values again, while BuildContext queues references until the objects they name exist. A
 * component's scope string links the two phases, since it says from which node its reference paths
 * start.
 */
#include "engine/assets/Prefab.h"

#include <algorithm>
#include <functional>

#include "engine/assets/ContentReader.h"
#include "engine/assets/DidYouMean.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonFieldSource.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Follows the path one name at a time: "Body/Hand" takes the child "Body" of the root, then its
// child "Hand". Among siblings with the same name the first one wins, so later ones cannot be
// reached by path. Any missing part gives null.
const PrefabNode* FindNode(const PrefabNode& root, std::string_view path) {
  if (path.empty() || path == ".") return &root;
  const PrefabNode* node = &root;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const PrefabNode* next = nullptr;
    for (const auto& c : node->children) {
      if (c.name == part) {
        next = &c;
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return node;
}

// The same walk as FindNode, but over live transforms. The two have to agree on what a path means,
// because CheckNode accepts references with one and Resolve looks them up with the other.
GameObject* FindObject(GameObject* root, std::string_view path) {
  if (path.empty() || path == ".") return root;
  Transform* t = root->transform();
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    t = t->Find(part);
    if (!t) return nullptr;
    if (slash == std::string_view::npos) return t->gameObject();
    start = slash + 1;
  }
}

// Checks references against the parsed tree while the template is being parsed.
/// `path` as seen from the template's root, for a reference made inside `scope`.
std::string Scoped(const std::string& scope, const std::string& path) {
  // With scope "P1", "Body/Hand" becomes "P1/Body/Hand" and "." becomes "P1" itself. An empty
  // scope leaves the path as it is.
  if (scope.empty()) return path;
  if (path.empty() || path == ".") return scope;
  return scope + "/" + path;
}

// Stands in for BuildContext while a template is checked: it tests that a reference can be met but
// drops the assign callback, as no objects exist yet.
class CheckContext final : public LoadContext {
 public:
  CheckContext(const PrefabNode* root, std::string* error, const std::string& scope)
      : root_(root), error_(error), scope_(scope) {}
  void RequestObject(std::string path, std::string wanted,
                     std::function<bool(const Component&)> component,
                     std::function<void(GameObject*, Component*)>) override {
    // Keeps the first error of a field; later requests from the same decode do not overwrite it.
    if (!error_->empty()) return;
    const PrefabNode* node = FindNode(*root_, Scoped(scope_, path));
    if (!node) {
      *error_ = "no object at path \"" + path + "\" in this template";
      return;
    }
    if (!component) return;
    // No live components exist at this point, so the predicate is tried on the prototype of each
    // component type listed on the node.
    for (const auto& pc : node->components) {
      if (component(pc.type->prototype())) return;
    }
    *error_ = "the object at \"" + path + "\" has no " + wanted;
  }
  std::shared_ptr<const Asset> RequestAsset(std::string_view path) override {
    return Resources::Load(path);
  }

 private:
  const PrefabNode* root_;
  std::string* error_;
  // Held by reference, so the scope string must outlive the context; CheckNode passes the one
  // stored in the component.
  const std::string& scope_;
};

// Resolves references once the copy's whole tree exists.
class BuildContext final : public LoadContext {
 public:
  void RequestObject(std::string path, std::string, std::function<bool(const Component&)> component,
                     std::function<void(GameObject*, Component*)> assign) override {
    // With a known base the path stays relative to that object. Without one it is extended by the
    // scope and looked up from the root, or from the top-level objects of a scene.
    if (base_) {
      pending_.push_back({std::move(path), base_, std::move(component), std::move(assign)});
    } else {
      pending_.push_back({Scoped(*scope_, path), nullptr, std::move(component), std::move(assign)});
    }
  }
  /// References requested from now on start at this node: `base`, the object built for it,
  /// when known, so that two copies of one template under the same name each find their own
  /// parts (a path from the root would find the first copy's).
  void SetScope(const std::string& scope, GameObject* base) {
    // Only the address is kept, so the string must stay alive while requests are made. Queued
    // entries hold their own path and do not depend on it.
    scope_ = &scope;
    base_ = base;
  }
  std::shared_ptr<const Asset> RequestAsset(std::string_view path) override {
    return Resources::Load(path);
  }
  void Resolve(GameObject* root) {
    Resolve([root](std::string_view path) { return FindObject(root, path); });
  }
  // The first part of a path picks the top-level object and the rest is followed from there:
  // "Door/Handle" looks for "Handle" under "Door". The first object of that name decides the
  // result, even if the rest of the path is not found under it.
  void ResolveScene(const std::vector<GameObject*>& tops) {
    Resolve([&tops](std::string_view path) -> GameObject* {
      size_t slash = path.find('/');
      std::string_view first = path.substr(0, slash);
      for (GameObject* top : tops) {
        if (top->name() != first) continue;
        return slash == std::string_view::npos ? top : FindObject(top, path.substr(slash + 1));
      }
      return nullptr;
    });
  }
  template <typename Lookup>
  void Resolve(Lookup&& lookup) {
    for (auto& p : pending_) {
      GameObject* go = p.base ? FindObject(p.base, p.path) : lookup(p.path);
      if (!go) continue;  // checked at parse time
      Component* match = nullptr;
      // Without a predicate only the object is wanted, and assign gets a null component. With one,
      // the first accepted component in the object's order is passed on, and an object without a
      // match is skipped.
      if (p.component) {
        for (const auto& c : go->components()) {
          if (p.component(*c)) {
            match = c.get();
            break;
          }
        }
        if (!match) continue;
      }
      p.assign(go, match);
    }
  }

 private:
  struct Pending {
    std::string path;  // from `base` when set, else from the template's root
    GameObject* base;
    std::function<bool(const Component&)> component;
    std::function<void(GameObject*, Component*)> assign;
  };
  std::vector<Pending> pending_;
  const std::string* scope_ = &kRootScope;
  GameObject* base_ = nullptr;
  static inline const std::string kRootScope;
};

using Place = ContentPlace;

// A node field of one kind, or `fallback` when absent.
template <typename T>
T Get(const json& j, const char* key, const Place& where, T fallback,
      bool (json::*is)() const noexcept, const char* what) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  // A field that is present but null is refused, not replaced by the fallback; only an absent key
  // gives the fallback.
  if (!((*it).*is)()) RefuseContent(where.Field(key), ExpectedProblem(what, *it));
  return it->get<T>();
}

Vec3 GetVec3(const json& j, const char* key, const Place& where, Vec3 fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  const Place at = where.Field(key);
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
      !(*it)[2].is_number()) {
    RefuseContent(at, ExpectedProblem("[x, y, z]", *it));
  }
  float f[3];
  // Each number is converted with the place of its own element, so that an error can point at the
  // index and not just at the whole vector.
  for (size_t i = 0; i < 3; ++i) f[i] = ContentFloat((*it)[i], at.Element(i));
  return {f[0], f[1], f[2]};
}

// Names the template object, component and field that hold the value at `path` (keys and list
// indices from the root), in the words every other content error uses.
Place Locate(const json& root, const std::vector<JsonStep>& path) {
  // The document has not been checked when Locate runs, so a missing or non-string name becomes
  // "?" instead of a second error.
  auto nameOf = [](const json& j) {
    auto it = j.find("name");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string("?");
  };
  // The element `step` of the list `key` of `j`, or none (`key` may hold an object instead).
  auto element = [](const json& j, const std::string& key, const JsonStep& step) -> const json* {
    auto it = j.find(key);
    if (!step.inList || it == j.end() || !it->is_array() || step.index >= it->size())
      return nullptr;
    return &(*it)[step.index];
  };
  // True when step i is this key and another step follows it, which makes reading path[i + 1]
  // valid in the code below.
  auto member = [&path](size_t i, const char* key) {
    return i + 1 < path.size() && !path[i].inList && path[i].key == key;
  };
  // After a syntax error the parsed value is null and there are no steps to follow, so the place
  // stays empty.
  if (!root.is_object()) return Place();
  const json* node = &root;
  std::string objectPath = nameOf(root);
  size_t i = 0;
  // For the steps children, 1, components, 0, mass this loop consumes the first two and moves to
  // the second child. The component branch consumes the next two, and Steps is left with "mass"
  // from i = 4.
  while (member(i, "children")) {
    const json* child = element(*node, "children", path[i + 1]);
    if (!child || !child->is_object()) break;
    node = child;
    objectPath += '/';
    objectPath += nameOf(*node);
    i += 2;
  }
  Place where = Place().Object(objectPath);
  if (member(i, "components") && path[i + 1].inList) {
    const json* c = element(*node, "components", path[i + 1]);
    auto type = c && c->is_object() ? c->find("type") : json::const_iterator();
    // A component without a readable type is named by its position in the list, such as "#0".
    bool named = c && c->is_object() && type != c->end() && type->is_string();
    where = where.Component(named ? type->get<std::string>() : "#" + path[i + 1].text());
    i += 2;
  }
  return where.Steps(path, i);
}

// Resource paths of the templates being parsed, innermost last: a template may not hold itself.
thread_local std::vector<std::string> gIncluding;

size_t CountNodes(const PrefabNode& node) {
  size_t n = 1;
  for (const auto& c : node.children) n += CountNodes(c);
  return n;
}

// A copy of another template's tree, its references moved to start at `relPath`.
void Include(const json& j, const Place& where, const std::string& relPath, PrefabNode& node,
             size_t& count) {
  // The caller must have checked that the key exists: reading a missing key from a const value is
  // not allowed.
  const json& ref = j["template"];
  const Place at = where.Field("template");
  if (!ref.is_string()) RefuseContent(at, ExpectedProblem("a resource path", ref));
  std::string path = ref.get<std::string>();
  // Loading a template can parse it and come back here on the same thread. If A includes B and B
  // includes A, opening A makes the list B, then B and A, and the next request for B is refused.
  for (const auto& open : gIncluding) {
    if (open == path) RefuseContent(at, "template \"" + path + "\" holds itself");
  }
  gIncluding.push_back(path);
  std::shared_ptr<const Asset> asset = Resources::Load(path);
  // A ContentFault inside the nested Parse is caught there and becomes a null result, so it does
  // not skip this pop and leave the path marked as open.
  gIncluding.pop_back();
  if (!asset) {
    RefuseContent(at, "cannot load template \"" + path + "\" (" + Resources::lastError() + ")");
  }
  auto nested = std::dynamic_pointer_cast<const Prefab>(asset);
  if (!nested) {
    RefuseContent(at, "\"" + path + "\" is not an object template");
  }
  // Copies the node tree, so the changes below do not reach the loaded template. The values
  // themselves are still shared between the copies through their pointers.
  node = nested->root();
  std::function<void(PrefabNode&)> rescope = [&](PrefabNode& n) {
    // Scopes were relative to the nested template's root and must now start at this template's
    // root: with relPath "P1", "" becomes "P1" and "Gun" becomes "P1/Gun".
    for (auto& pc : n.components) pc.scope = Scoped(relPath, pc.scope);
    for (auto& c : n.children) rescope(c);
  };
  rescope(node);
  count += CountNodes(node);
}

// A listed component on a node built from a template: changes the first of its type.
void Override(PrefabNode& node, const ComponentType* type, const json& values,
              const std::string& scope) {
  for (auto& pc : node.components) {
    if (pc.type != type) continue;
    // The values may be shared with the loaded template and other copies, so they are merged into
    // a new source. Merging goes by whole fields: mass 1 and drag 2 overridden by mass 5 gives
    // mass 5 and drag 2, while a list or object is replaced entirely. The cast holds because this
    // code creates values only as JsonFieldSource.
    json merged = static_cast<const JsonFieldSource&>(*pc.values).json();
    for (auto it = values.begin(); it != values.end(); ++it) merged[it.key()] = it.value();
    pc.values = std::make_shared<JsonFieldSource>(std::move(merged));
    return;
  }
  node.components.push_back({type, std::make_shared<JsonFieldSource>(values), scope});
}

// `scope`: where the references of the values written here start (see PrefabComponent).
// `at`: where the node sits before its name is known (the file's root, or its place in its
// parent's children).
void ParseNode(const json& j, const Place& at, const std::string& parentPath,
               const std::string& parentRel, const std::string& parentScope, PrefabNode& node,
               size_t& count) {
  ContentObject(j, at);
  static const std::vector<std::string_view> kKnown = {
      "name",     "tag",   "layer",      "active",   "persistent", "position",
      "rotation", "scale", "components", "children", "template"};
  const bool included = j.contains("template");
  const std::string name = ContentString(RequiredMember(j, at, "name"), at.Field("name"));
  // The root's own name is not part of reference paths.
  const std::string relPath =
      parentPath.empty() ? "" : (parentRel.empty() ? name : parentRel + "/" + name);
  // A node built from a template starts a new scope at itself, which also covers the components
  // and children listed on it. Other nodes pass on their parent's scope.
  const std::string& scope = included ? relPath : parentScope;
  if (included) {
    Include(j, Place().Object(parentPath.empty() ? name : parentPath + "/" + name), relPath, node,
            count);
  } else {
    // Counts this node alone, as its children add themselves. Include has already counted the
    // copied tree, its top node included.
    ++count;
  }
  // Must come after Include, which overwrites the whole node, name included.
  node.name = name;
  std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
  const Place where = Place().Object(path);
  RefuseUnknownFields(j, where, kKnown);
  // On a node built from a template, absent fields keep the template root's values.
  node.tag = Get<std::string>(j, "tag", where, included ? node.tag : "Untagged", &json::is_string,
                              "a string");
  if (!Layers::IsTagDefined(node.tag))
    RefuseContent(where.Field("tag"),
                  "unknown tag \"" + node.tag + "\"" + DidYouMean(node.tag, Layers::TagNames()));
  // When absent, the layer keeps what the node already holds: 0, or the value copied from the
  // template. A number has to be written as an integer, so 3.0 is refused.
  if (auto it = j.find("layer"); it != j.end()) {
    if (it->is_string()) {
      node.layer = Layers::NameToLayer(it->get<std::string>());
      if (node.layer < 0)
        RefuseContent(where.Field("layer"),
                      "unknown layer \"" + it->get<std::string>() + "\"" +
                          DidYouMean(it->get<std::string>(), Layers::LayerNames()));
    } else if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < Layers::kCount) {
      node.layer = it->get<int>();
    } else {
      RefuseContent(where.Field("layer"), ExpectedProblem("a layer name or number 0..31", *it));
    }
  }
  node.active = Get<bool>(j, "active", where, included ? node.active : true, &json::is_boolean,
                          "true or false");
  node.persistent = Get<bool>(j, "persistent", where, included ? node.persistent : false,
                              &json::is_boolean, "true or false");
  node.position = GetVec3(j, "position", where, included ? node.position : Vec3::Zero());
  // The stored rotation is a quaternion while the file gives Euler angles, so there is no fallback
  // in the file's form to hand to GetVec3. A copied node without the field simply keeps its
  // quaternion.
  if (!included || j.contains("rotation")) {
    node.rotation = Quat::Euler(GetVec3(j, "rotation", where, Vec3::Zero()));
  }
  node.scale = GetVec3(j, "scale", where, included ? node.scale : Vec3::One());

  if (auto it = j.find("components"); it != j.end()) {
    const Place listAt = where.Field("components");
    ContentList(*it, listAt);
    for (size_t i = 0; i < it->size(); ++i) {
      const json& cj = (*it)[i];
      const Place cat = listAt.Element(i);
      ContentObject(cj, cat);
      const std::string typeName =
          ContentString(RequiredMember(cj, cat, "type"), cat.Field("type"));
      const ComponentType* type = TypeRegistry::Global().Find(typeName);
      if (!type) {
        RefuseContent(cat.Field("type"), "unknown component type \"" + typeName + "\"" +
                                             DidYouMean(typeName, TypeRegistry::Global().Names()));
      }
      if (included) {
        Override(node, type, cj, scope);
      } else {
        // The stored object still contains its "type" key, which is why CheckNode and Build skip
        // that key when they go through the fields.
        node.components.push_back({type, std::make_shared<JsonFieldSource>(cj), scope});
      }
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    const Place listAt = where.Field("children");
    ContentList(*it, listAt);
    // Listed children go after those copied from the template: with 2 copied and 3 listed, the
    // listed ones take places 2 to 4.
    const size_t first = node.children.size();
    // Resized before the recursion so that the reference passed to each ParseNode call stays
    // valid; growing the vector inside the loop could move the nodes.
    node.children.resize(first + it->size());
    for (size_t i = 0; i < it->size(); ++i) {
      ParseNode((*it)[i], listAt.Element(i), path, relPath, scope, node.children[first + i], count);
    }
  }
}

// Decodes every designer value once into a scratch component, so that type errors and broken
// references are found now and not while a level is being built.
void CheckNode(const PrefabNode& root, const PrefabNode& node, const std::string& parentPath) {
  std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
  for (const auto& pc : node.components) {
    const Place where = Place().Object(path).Component(pc.type->name());
    // The scratch component takes the decoded values and is then discarded. This runs after the
    // whole tree is parsed, so a reference may name a node that appears later in the file.
    auto scratch = pc.type->Create();
    const auto& values = static_cast<const JsonFieldSource&>(*pc.values).json();
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (it.key() == "type") continue;
      const FieldInfo* field = pc.type->FindField(it.key());
      if (!field) {
        RefuseContent(where.Field(it.key()),
                      "unknown field" + DidYouMean(it.key(), pc.type->FieldNames()));
      }
      std::string error;
      CheckContext ctx(&root, &error, pc.scope);
      // A decoder can fail by its return value, or succeed while the context has recorded a broken
      // reference, so both are tested.
      if (!field->decode(*scratch, *pc.values->member(it.key()), ctx, error) || !error.empty()) {
        RefuseContent(where.Field(it.key()), error);
      }
    }
  }
  for (const auto& c : node.children) CheckNode(root, c, path);
}

// Counts the names in a scope: "" is 0, "P1" is 1 and "P1/Gun" is 2.
size_t Depth(const std::string& scope) {
  if (scope.empty()) return 0;
  return 1 + static_cast<size_t>(std::count(scope.begin(), scope.end(), '/'));
}

// `depth`: how far `node` lies below the template's root (the root itself 0). `hasRoot`: the
// root is built too (not a scene, whose root only groups the top-level objects).
GameObject* Build(World& world, const PrefabNode& node, Transform* parent, BuildContext& ctx,
                  size_t depth, bool hasRoot) {
  GameObject* go = world.CreateObject(node.name, parent);
  if (!node.active) go->SetActive(false);
  go->SetTag(node.tag);
  go->SetLayer(node.layer);
  go->SetPersistent(node.persistent);
  Transform* t = go->transform();
  t->SetLocalPosition(node.position);
  t->SetLocalRotation(node.rotation);
  t->SetLocalScale(node.scale);
  for (const auto& pc : node.components) {
    auto c = pc.type->Create();
    const auto& values = static_cast<const JsonFieldSource&>(*pc.values).json();
    std::string error;
    // The object the component's references start at: the ancestor at the scope's depth.
    GameObject* base = nullptr;
    if (const size_t scopeDepth = Depth(pc.scope);
        scopeDepth <= depth && (hasRoot || scopeDepth > 0)) {
      // Climbs from this object to the one the scope names. At depth 3 with scope "P1", depth 1,
      // it goes up two parents. In a scene an empty scope has no object, so base stays null and
      // the lookup goes through the top-level names.
      Transform* up = t;
      for (size_t i = scopeDepth; i < depth && up; ++i) up = up->parent();
      base = up ? up->gameObject() : nullptr;
    }
    ctx.SetScope(pc.scope, base);
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (it.key() == "type") continue;
      // Neither the field lookup nor the decode result is tested, because CheckNode has already
      // accepted the same keys and values. A node tree that skipped that check must not be built.
      pc.type->FindField(it.key())->decode(*c, *pc.values->member(it.key()), ctx, error);
    }
    // Added only after its values are decoded. References to other objects are still unset here
    // and are filled in by Resolve.
    go->AddComponent(std::move(c));
  }
  for (const auto& child : node.children) Build(world, child, t, ctx, depth + 1, hasRoot);
  return go;
}

}  // namespace

std::shared_ptr<Prefab> Prefab::Parse(std::string_view text, const std::string& sourceName,
                                      std::string* error) {
  ProjectSettings::Get();  // layers and tags must exist before a template names them
  auto prefab = std::make_shared<Prefab>();
  JsonText parsed = JsonText::Parse(text);
  if (!parsed.ok()) {
    // The caller may pass null for error when only success or failure matters.
    if (error)
      *error = ContentMessage(sourceName, Locate(parsed.value, parsed.badNumber), parsed.error);
    return nullptr;
  }
  try {
    ParseNode(parsed.value, Place(), "", "", "", prefab->root_, prefab->objectCount_);
    // Needs the finished tree, as references are looked up from the root across all nodes.
    CheckNode(prefab->root_, prefab->root_, "");
  } catch (const ContentFault& e) {
    if (error) *error = ContentMessage(sourceName, ContentPlace(), e.message);
    return nullptr;
  }
  return prefab;
}

GameObject* Prefab::Instantiate(World& world, Transform* parent) const {
  BuildContext ctx;
  world.BeginCreationBatch();
  GameObject* root = Build(world, root_, parent, ctx, 0, true);
  // Resolved before the batch ends, so that creation hooks find the references already assigned.
  ctx.Resolve(root);
  world.EndCreationBatch();
  return root;
}

std::vector<GameObject*> Prefab::InstantiateScene(World& world) const {
  BuildContext ctx;
  std::vector<GameObject*> tops;
  world.BeginCreationBatch();
  for (const auto& child : root_.children) {
    // The root is not built, so its own components and placement have no effect in a scene. Its
    // children start at depth 1, which keeps depths in step with scopes counted from the
    // template's root.
    tops.push_back(Build(world, child, nullptr, ctx, 1, false));
  }
  ctx.ResolveScene(tops);
  world.EndCreationBatch();
  return tops;
}

}  // namespace engine
