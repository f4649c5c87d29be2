#pragma once

/// Counts every heap allocation of the program that links this library: each call of malloc,
/// calloc, realloc, reallocarray, aligned_alloc, posix_memalign, memalign, valloc and pvalloc,
/// and every operator new (which goes through them, so it is counted once). Lets tests and
/// benchmarks show that a steady-state frame allocates nothing, backends included.
namespace hbtest {

/// Allocations so far (a realloc counts as one, whether it moves the block or not).
long AllocationCount();

/// Blocks given back so far: free, every operator delete, and the old block of a realloc.
long ReleaseCount();

}  // namespace hbtest
