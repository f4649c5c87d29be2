#include "engine/run/Liveness.h"

#include <mutex>

namespace engine {
namespace {

// Tables of finished runs, kept for the next ones rather than freed: a reference that outlives
// its run (a test's, a tool's) still reads its old slot safely. Never destroyed, as objects of a
// run may outlive static destructors.
struct Pool {
  std::mutex mutex;
  std::vector<Liveness*> idle;
};

Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

Liveness* Liveness::Acquire() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.idle.empty()) return new Liveness;
  Liveness* table = pool.idle.back();
  pool.idle.pop_back();
  return table;
}

void Liveness::Release(Liveness* table) {
  if (!table) return;
  // A table with objects still alive stays with them: a new run would see their slots freed
  // under its own objects.
  if (table->alive_ != 0) return;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  pool.idle.push_back(table);
}

uint32_t Liveness::Claim(uint32_t& index) {
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(generations_.size());
    generations_.push_back(0);
  }
  ++alive_;
  uint32_t& g = generations_[index];
  if (++g == 0) g = 1;
  return g;
}

void Liveness::Free(uint32_t index) {
  ++generations_[index];  // every reference to the object now reads none
  freeSlots_.push_back(index);
  --alive_;
}

}  // namespace engine
