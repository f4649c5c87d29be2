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
  for (int i = 0; i < pairs.size(); ++i) order_.push_back({pairs[i].m_pProxy0, pairs[i].m_pProxy1});
  // Each pair is stored once, so the ids make a total order and the sort is reproducible.
  std::sort(order_.begin(), order_.end(), [](const Key& x, const Key& y) {
    if (x.a->m_uniqueId != y.a->m_uniqueId) return x.a->m_uniqueId < y.a->m_uniqueId;
    return x.b->m_uniqueId < y.b->m_uniqueId;
  });
  // The callback may ask for a pair to go, which reorders the cache's array: look each one up
  // by its proxies rather than by its place.
  for (const Key& k : order_) {
    btBroadphasePair* pair = findPair(k.a, k.b);
    if (pair && callback->processOverlap(*pair)) removeOverlappingPair(k.a, k.b, dispatcher);
  }
}

}  // namespace engine
