#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

// Slot table shared by every world; main thread only.
struct Liveness {
  std::vector<uint32_t> generations{0};  // slot 0 is never used
  std::vector<uint32_t> freeSlots;
};

// Never destroyed: objects held by other statics (type prototypes, singletons) may outlive
// any static destructor order.
Liveness& Table() {
  static Liveness* table = new Liveness;
  return *table;
}

}  // namespace

Object::Object() {
  Liveness& t = Table();
  if (!t.freeSlots.empty()) {
    id_.index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    id_.index = static_cast<uint32_t>(t.generations.size());
    t.generations.push_back(0);
  }
  id_.generation = ++t.generations[id_.index];
  if (id_.generation == 0) id_.generation = t.generations[id_.index] = 1;
}

Object::~Object() {
  Liveness& t = Table();
  ++t.generations[id_.index];  // every Ref to this object now reads as none
  t.freeSlots.push_back(id_.index);
}

bool Object::IsAlive(ObjectId id) {
  const Liveness& t = Table();
  return id.generation != 0 && id.index < t.generations.size() &&
         t.generations[id.index] == id.generation;
}

}  // namespace engine
