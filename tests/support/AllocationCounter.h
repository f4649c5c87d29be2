#pragma once

/// Counts every global operator new of the program that links this library, so tests and
/// benchmarks can show that a steady-state frame allocates nothing.
namespace hbtest {

long AllocationCount();

}  // namespace hbtest
