/*
 * Supplies the memory, layer storage and polygon marking that Detour's tile cache asks for while
 * it rebuilds tiles. Working memory comes from one block that reset() empties in bulk, layers pass
 * through the codec unchanged, and process() flags the finished polygons so that a filter
 * including kWalkableFlag accepts them.
 */
#include "engine/navigation/TileCacheSupport.h"

#include <DetourNavMeshBuilder.h>

#include <cstdlib>
#include <cstring>

namespace engine::nav {

namespace {
constexpr size_t kAlign = 16;
// Works because kAlign is a power of two: 20 becomes 35 with the low four bits cleared, which is
// 32, and 32 stays 32.
size_t AlignUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

void TileArena::ReleaseSpill() {
  for (void* p : spill_) std::free(p);
  spill_.clear();
}

void TileArena::reset() {
  if (spilled_ > 0) {
    // Resizing can move the block, so it happens only here, where earlier allocations are given
    // up. With 65536 bytes and 1008 spilled, the new size is 133088.
    buffer_.resize(AlignUp(buffer_.size() + spilled_) * 2);
    ReleaseSpill();
    spilled_ = 0;
  }
  top_ = 0;
}

void* TileArena::alloc(size_t size) {
  size_t need = AlignUp(size);
  // The vector's storage comes from operator new, aligned well beyond kAlign.
  if (top_ + need <= buffer_.size()) {
    void* p = buffer_.data() + top_;
    top_ += need;
    return p;
  }
  void* p = std::malloc(need);
  if (p) {
    spill_.push_back(p);
    spilled_ += need;
  }
  return p;
}

dtStatus RawLayerCodec::compress(const unsigned char* buffer, int bufferSize,
                                 unsigned char* compressed, int maxCompressedSize,
                                 int* compressedSize) {
  if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus RawLayerCodec::decompress(const unsigned char* compressed, int compressedSize,
                                   unsigned char* buffer, int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

void WalkableMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                  unsigned short* polyFlags) {
  ++built;
  for (int i = 0; i < params->polyCount; ++i) {
    if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = kWalkableArea;
    polyFlags[i] = kWalkableFlag;
  }
}

}  // namespace engine::nav
