/*
 * Checks the start of a SQLite write-ahead log and returns the first problem found as text, or an
 * empty string. The header comes first, because its byte order, page size, salts and running
 * checksum are all needed to judge the first frame. Later frames are not examined.
 */
#include "engine/prefs/WalCheck.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagic = 0x377f0682;  // low bit set: checksums over big-endian words
constexpr uint32_t kVersion = 3007000;

uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t Little32(const uint8_t* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// The log's running checksum: pairs of 32-bit words, continued from `sum`.
void Checksum(const uint8_t* data, size_t size, bool bigEndian, uint32_t sum[2]) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint32_t a = bigEndian ? Big32(data + i) : Little32(data + i);
    const uint32_t b = bigEndian ? Big32(data + i + 4) : Little32(data + i + 4);
    // Order matters: the second sum takes in the first one already updated. From {0, 0}, the words
    // 1 and 2 give {1, 3}; overflow wraps modulo 2^32.
    sum[0] += a + sum[1];
    sum[1] += b + sum[0];
  }
}

}  // namespace

std::string WalDamage(const std::filesystem::path& wal) {
  std::ifstream in(wal, std::ios::binary);
  if (!in) return {};
  // Room for one frame of the largest page size accepted below, so a short read means a short
  // file.
  const size_t want = kHeaderSize + kFrameHeaderSize + 65536;
  std::vector<uint8_t> bytes(want);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(want));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.empty()) return {};
  if (bytes.size() < kHeaderSize) return "log header cut short";

  const uint8_t* h = bytes.data();
  const uint32_t magic = Big32(h);
  if ((magic & ~1u) != kMagic) return "log header: not a write-ahead log";
  const bool bigEndian = (magic & 1u) != 0;
  if (Big32(h + 4) != kVersion) return "log header: unknown version";
  const uint32_t pageSize = Big32(h + 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    return "log header: bad page size";
  uint32_t sum[2] = {0, 0};
  Checksum(h, 24, bigEndian, sum);
  if (sum[0] != Big32(h + 24) || sum[1] != Big32(h + 28)) return "log header: bad checksum";

  // The first frame, when it is there whole.
  const size_t frameEnd = kHeaderSize + kFrameHeaderSize + pageSize;
  // With 4096-byte pages a whole first frame needs 32 + 24 + 4096 = 4152 bytes; anything shorter
  // counts as an interrupted write.
  if (bytes.size() < frameEnd) return {};
  const uint8_t* f = h + kHeaderSize;
  if (Big32(f + 8) != Big32(h + 16) || Big32(f + 12) != Big32(h + 20))
    return "log's first frame: does not belong to the log";
  // Continues from the header's sums without a reset; the frame's salts and stored checksum are
  // left out.
  Checksum(f, 8, bigEndian, sum);
  Checksum(f + kFrameHeaderSize, pageSize, bigEndian, sum);
  if (sum[0] != Big32(f + 16) || sum[1] != Big32(f + 20)) return "log's first frame: bad checksum";
  return {};
}

}  // namespace engine
