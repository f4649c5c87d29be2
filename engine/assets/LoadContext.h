#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset;
class Component;
class GameObject;

/// What a field decoder may ask of the loader: references to other objects of the same template
/// (by path from the template's root, "." for the root) and assets by resource path.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Queues `assign` to run once the whole tree exists. With `component` set, the object at
  /// `path` must carry a component it accepts, and `assign` gets the first such component;
  /// `wanted` names what the field wants, for errors.
  virtual void RequestObject(std::string path, std::string wanted,
                             std::function<bool(const Component&)> component,
                             std::function<void(GameObject*, Component*)> assign) = 0;
  /// Loads an asset; none (with an error recorded) when it is missing.
  virtual std::shared_ptr<const Asset> RequestAsset(std::string_view path) = 0;
};

}  // namespace engine
