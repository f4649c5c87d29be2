#!/usr/bin/env bash
# Fuzzes the content loaders for SECONDS (default 600): builds fuzz/content_fuzzer with clang,
# libFuzzer and the address and undefined-behaviour sanitizers in build-fuzz/, runs it from
# the kept corpus (fuzz/corpus and fuzz/regressions), then merges what it found into
# fuzz/corpus and minimises it there. A crash, a hang (over 5 s) or a run out of memory
# (over 2 GiB) stops the run and leaves its input in build-fuzz/artifacts/.
#   FUZZ_JOBS=N  parallel fuzzing processes (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${FUZZ_JOBS:-1}
[[ $seconds =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]] ||
  { echo "usage: [FUZZ_JOBS=N] scripts/fuzz.sh [SECONDS] (whole numbers of 1 or more)" >&2; exit 2; }
scripts/deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOTBONE_FUZZ=ON \
  -DHOTBONE_TESTS=OFF -DHOTBONE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc 2>/dev/null || echo 2)" --target content_fuzzer

fuzzer=build-fuzz/fuzz/content_fuzzer
found=build-fuzz/found        # new inputs of this run
mkdir -p "$found" build-fuzz/artifacts
options=(-timeout=5 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  options+=(-fork="$jobs")
fi
status=0
"$fuzzer" "${options[@]}" -max_total_time="$seconds" "$found" fuzz/corpus fuzz/regressions ||
  status=$?

# Keep the fewest inputs that reach every edge reached (edges, not hit counts: those would keep
# thousands), so the kept corpus stays small however long the run was.
merged=build-fuzz/merged
rm -rf "$merged"
mkdir -p "$merged"
"$fuzzer" -merge=1 -use_counters=0 -timeout=5 -rss_limit_mb=2048 "$merged" fuzz/corpus "$found"
rm -rf fuzz/corpus
mv "$merged" fuzz/corpus
echo "corpus: $(find fuzz/corpus -type f | wc -l) files, $(du -sh fuzz/corpus | cut -f1)"
if [ "$status" -ne 0 ]; then
  echo "the fuzzer stopped on a finding (status $status): see build-fuzz/artifacts/" >&2
fi
exit "$status"
