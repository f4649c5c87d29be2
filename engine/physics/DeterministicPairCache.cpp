#include "engine/physics/DeterministicPairCache.h"

#include <algorithm>

namespace engine {

void DeterministicPairCache::processAllOverlappingPairs(btOverlapCallback* callback,
                                                        btDispatcher* dispatcher,
                                                        const btDispatcherInfo& info) {
  if (!info.m_deterministicOverlappingPairs) {
    btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher);
    return;
  }
  const btBroadphasePairArray& pairs = getOverlappingPairArray();
  order_.clear();
  // Signed ids in the order of their unsigned images: the first id in the high half, so one
  // integer compares as the two ids in turn.
  auto bits = [](int id) { return static_cast<uint64_t>(static_cast<uint32_t>(id) ^ 0x80000000u); };
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphaseProxy* a = pairs[i].m_pProxy0;
    btBroadphaseProxy* b = pairs[i].m_pProxy1;
    order_.push_back({bits(a->m_uniqueId) << 32 | bits(b->m_uniqueId), a, b});
  }
  // Each pair is stored once, so the ids make a total order and the sort is reproducible.
  std::sort(order_.begin(), order_.end(),
            [](const Key& x, const Key& y) { return x.order < y.order; });
  // The callback may ask for a pair to go, which reorders the cache's array: look each one up
  // by its proxies rather than by its place.
  for (const Key& k : order_) {
    btBroadphasePair* pair = findPair(k.a, k.b);
    if (pair && callback->processOverlap(*pair)) removeOverlappingPair(k.a, k.b, dispatcher);
  }
}

}  // namespace engine
