#pragma once
// Backend side of the physics world, included by PhysicsWorld_local.h only.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

/// Bullet's hashed pair cache, visiting the overlapping pairs in a fixed order (by the proxies'
/// unique ids) when the dispatch asks for deterministic pairs, so that a seeded run replays
/// exactly. Bullet's own deterministic pass sorts a freshly allocated array on every step; this
/// one keeps its array between steps, so a steady step allocates nothing.
class DeterministicPairCache : public btHashedOverlappingPairCache {
 public:
  using btHashedOverlappingPairCache::processAllOverlappingPairs;
  void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                  const btDispatcherInfo& info) override;

 private:
  struct Key {
    uint64_t order;        // the two unique ids, so that sorting compares no proxy memory
    btBroadphaseProxy* a;  // lower unique id
    btBroadphaseProxy* b;
  };
  std::vector<Key> order_;  // the pairs of this pass, sorted; grows to the most pairs seen
};

}  // namespace engine
