#pragma once
// Private: the pieces the tile cache needs from us.
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <vector>

namespace engine::nav {

/// Area and flag of every walkable polygon.
inline constexpr unsigned char kWalkableArea = 0;
inline constexpr unsigned short kWalkableFlag = 0x01;

/// Bump allocator for tile rebuilds. A rebuild that outgrows it spills to the heap once and
/// the arena grows to that size at the next reset, so steady re-carving allocates nothing.
class TileArena final : public dtTileCacheAlloc {
 public:
  explicit TileArena(size_t capacity = 64 * 1024) : buffer_(capacity) {}
  ~TileArena() override { ReleaseSpill(); }
  void reset() override;
  void* alloc(size_t size) override;
  void free(void*) override {}  // released in bulk by reset()

 private:
  void ReleaseSpill();
  std::vector<unsigned char> buffer_;
  size_t top_ = 0;
  size_t spilled_ = 0;
  std::vector<void*> spill_;
};

/// Layers are kept as they are: the arenas are small and a copy is cheaper than a codec.
class RawLayerCodec final : public dtTileCacheCompressor {
 public:
  int maxCompressedSize(int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                    int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                      int maxBufferSize, int* bufferSize) override;
};

/// Every polygon the cache builds is plain walkable ground.
class WalkableMeshProcess final : public dtTileCacheMeshProcess {
 public:
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override;
  /// Tiles built since the counter was last cleared.
  int built = 0;
};

}  // namespace engine::nav
