#pragma once
// Backend side of the physics world: how Bullet gets its memory.

namespace engine {

/// Routes every Bullet allocation through the engine's block pool. A contact pair that ends
/// and begins again (a body that bounces, a runner that brushes past a wall) makes Bullet build
/// a fresh collision algorithm with arrays of its own and free them when the pair ends; the
/// pool hands the next pair the blocks the last one gave back instead of going to the heap.
///
/// Installed once per process, before the first Bullet object is made (a block Bullet got from
/// the plain heap must never come back to the pool). Safe to call again.
void UseBulletBlockPool();

}  // namespace engine
