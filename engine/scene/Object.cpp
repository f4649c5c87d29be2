#include "engine/scene/Object.h"

namespace engine {

void Object::JoinRun(Liveness& table) {
  if (id_.table) return;
  id_.generation = table.Claim(id_.index);
  id_.table = &table;
}

Object::~Object() {
  // The table outlives the objects of its run (see Liveness::Release).
  if (id_.table) id_.table->Free(id_.index);
}

}  // namespace engine
