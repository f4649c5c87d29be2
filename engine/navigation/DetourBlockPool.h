#pragma once
// Private: how Detour gets its memory.

namespace engine::nav {

/// Routes every Detour allocation through free lists of power-of-two blocks. A tile rebuilt
/// because an obstacle moved gets a fresh block for its mesh and gives back the old one, of
/// much the same size; with the lists, the next rebuild reuses that block instead of going to
/// the heap, so a chase among moving bodies allocates nothing once under way.
///
/// Installed once per process, before the first Detour object is made (a block Detour got
/// from the plain heap must never come back here). Safe to call again.
void UseDetourBlockPool();

}  // namespace engine::nav
