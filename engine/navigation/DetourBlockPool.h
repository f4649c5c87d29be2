#pragma once
// Private: how Detour gets its memory.

namespace engine::nav {

/// Routes every Detour allocation through the engine's block pool. A tile rebuilt because an
/// obstacle moved gets a fresh block for its mesh and gives back the old one, of much the same
/// size; the next rebuild then reuses that block instead of going to the heap.
///
/// Installed once per process, before the first Detour object is made (a block Detour got from
/// the plain heap must never come back to the pool). Safe to call again.
void UseDetourBlockPool();

}  // namespace engine::nav
