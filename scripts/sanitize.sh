#!/usr/bin/env bash
# Sanitizer soaks, run by hand (not by CI); fails on any sanitizer report.
#   1. AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/): LEVELS levels headless in
#      one process, then the census check of scripts/soak.sh. Leaks at exit count.
#   2. ThreadSanitizer (build-tsan/): the tests of the threaded parts, then TSAN_LEVELS levels
#      headless.
# Every run plays with adverts on, their events on the ad network's own thread, and a VPN
# library that connects whenever the game asks, so that its thread reports to the game as well.
# Usage: scripts/sanitize.sh [LEVELS] [SEED] [TSAN_LEVELS]   (default 1000 3 20)
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
seed=${2:-3}
tsan_levels=${3:-20}
for n in "$levels" "$seed" "$tsan_levels"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "usage: scripts/sanitize.sh [LEVELS] [SEED] [TSAN_LEVELS] (whole numbers)" >&2; exit 2; }
done
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d /tmp/hotbone_sanitize.XXXXXX)
trap 'rm -rf "$work"' EXIT
reports="$work/reports"
mkdir -p "$reports"
failed=0

# Every sanitizer writes its reports to files here, one per process (ctest's children too).
asan_env=(ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:log_path=$reports/asan"
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan")
tsan_env=(TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$reports/tsan")
services_env=(HOTBONE_AD_THREADED=1 HOTBONE_VPN_DIALOG_CONNECTS=1)

# Each report ends with one SUMMARY line, whichever sanitizer wrote it.
count_reports() { cat "$reports"/"$1".* 2>/dev/null | grep -c '^SUMMARY: [A-Za-z]*Sanitizer' || true; }
show_reports() { for f in "$reports"/"$1".*; do [ -e "$f" ] && sed -n 1,60p "$f"; done; true; }

# Runs a command; writes its wall time (s) and the peak resident memory of it and its children
# (kB) to the file $1, and exits with its status.
measured() {
  python3 -c '
import resource, subprocess, sys, time
start = time.monotonic()
code = subprocess.call(sys.argv[2:])
wall = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
open(sys.argv[1], "w").write(f"{wall:.1f} {peak}\n")
sys.exit(code if code >= 0 else 128 - code)
' "$@"
}

# Plays $2 levels with the binary $1 in a fresh data directory $3; the trace is $3/trace.jsonl.
# A level takes about 2,700 frames with its panel and adverts; the bound of 20,000 a level only
# ends a run in which some match is never decided.
play() {
  local exe=$1 count=$2 dir=$3
  scripts/ad-standin-settings.sh "$dir/data" >/dev/null
  measured "$dir/figures" "$exe" sim --levels "$count" --seed "$seed" --census \
    --frames $((count * 20000)) --data-dir "$dir/data" --trace "$dir/trace.jsonl" \
    2>"$dir/stderr" >/dev/null
}

# Fails when the run in $2 played fewer than $1 levels.
all_played() {
  local played
  played=$(grep -c '"kind":"result"' "$2/trace.jsonl" || true)
  if [ "$played" -lt "$1" ]; then
    echo "  only $played of $1 levels were decided before the frame bound; the last lines:"
    tail -n 5 "$2/trace.jsonl"
    return 1
  fi
}

# The services' threads must have had work, or the soak proves less than it says.
threads_used() {
  local trace=$1 toasts shows
  toasts=$(grep -c '"kind":"toast","text":"Quarn state changed' "$trace" || true)
  shows=$(grep -c '"kind":"ad","event":"displayed"' "$trace" || true)
  echo "  VPN state reports shown: $toasts, adverts shown: $shows"
  if [ "$toasts" -eq 0 ] || [ "$shows" -eq 0 ]; then
    echo "  the VPN library or the ad network never reported: the services were not exercised"
    return 1
  fi
}

figures() {  # name, figures file, levels, reports
  local wall peak
  read -r wall peak <"$2"
  echo "$1: $3 levels played, wall time $wall s, peak resident memory $((peak / 1024)) MiB," \
    "sanitizer reports: $4"
}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: build-asan/"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOTBONE_SANITIZE=ON \
  -DHOTBONE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target hotbone >/dev/null
mkdir -p "$work/asan"
start=$(date +%s.%N)
asan_status=0
(export "${asan_env[@]}" "${services_env[@]}" && play build-asan/app/hotbone "$levels" "$work/asan") ||
  asan_status=$?
end=$(date +%s.%N)
asan_reports=$(count_reports asan)
asan_reports=$((asan_reports + $(count_reports ubsan)))
if [ "$asan_status" -ne 0 ] || [ "$asan_reports" -ne 0 ]; then
  failed=1
  echo "the run failed (status $asan_status); its last lines and the reports:"
  tail -n 20 "$work/asan/stderr"
  show_reports asan
  show_reports ubsan
fi
threads_used "$work/asan/trace.jsonl" || failed=1
all_played "$levels" "$work/asan" || failed=1
# The counts are checked as in soak.sh. Resident memory is shown but not judged: freed memory
# waits in ASan's quarantine (256 MiB) before it is reused, so it rises for hundreds of levels
# without a leak; leaks are LeakSanitizer's to find, and soak.sh judges the plain build's memory.
scripts/census_check.py "$work/asan/trace.jsonl" "$start" "$end" off || failed=1
asan_played=$(grep -c '"kind":"result"' "$work/asan/trace.jsonl" || true)

echo "== ThreadSanitizer: build-tsan/"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOTBONE_TSAN=ON \
  -DHOTBONE_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" >/dev/null
# The main-thread queue and its workers, the stand-ins' threads (ads, VPN library, Android
# bridge, vibrator), the singletons, and the log and trace they all write. Whole runs of the
# game are the headless run's below.
threaded='^(LoomTest|EventThreadTest|DesktopAdNetworkTest|AndroidBridgeTest|AndroidProxyTest'
threaded+='|ShadowsocksAppTest|VibratorTest|GameAdTest|SdkHelperTest|VornSingleton|MonoSingleton'
threaded+='|MonoSingletonTest|Trace)\.'
tests_status=0
(export "${tsan_env[@]}" && measured "$work/tsan-tests" \
  ctest --test-dir build-tsan -R "$threaded" -j "$jobs" --output-on-failure >"$work/tsan-tests.log") ||
  tests_status=$?
tests_reports=$(count_reports tsan)
grep -E '^[0-9]+% tests passed' "$work/tsan-tests.log" || true
if [ "$tests_status" -ne 0 ] || [ "$tests_reports" -ne 0 ]; then
  failed=1
  grep -E 'Failed|\*\*\*' "$work/tsan-tests.log" || true
  show_reports tsan
fi
read -r tests_wall _ <"$work/tsan-tests"
echo "ThreadSanitizer tests: $(grep -cE 'Test +#' "$work/tsan-tests.log" || true) run in" \
  "$tests_wall s, sanitizer reports: $tests_reports"
rm -f "$reports"/tsan.*

mkdir -p "$work/tsan"
tsan_status=0
(export "${tsan_env[@]}" "${services_env[@]}" && play build-tsan/app/hotbone "$tsan_levels" "$work/tsan") ||
  tsan_status=$?
tsan_reports=$(count_reports tsan)
if [ "$tsan_status" -ne 0 ] || [ "$tsan_reports" -ne 0 ]; then
  failed=1
  echo "the run failed (status $tsan_status); its last lines and the reports:"
  tail -n 20 "$work/tsan/stderr"
  show_reports tsan
fi
threads_used "$work/tsan/trace.jsonl" || failed=1
all_played "$tsan_levels" "$work/tsan" || failed=1
tsan_played=$(grep -c '"kind":"result"' "$work/tsan/trace.jsonl" || true)

echo "== Figures"
figures "AddressSanitizer + UndefinedBehaviorSanitizer" "$work/asan/figures" "$asan_played" \
  "$asan_reports"
figures "ThreadSanitizer" "$work/tsan/figures" "$tsan_played" "$tsan_reports"
echo "ThreadSanitizer tests: sanitizer reports: $tests_reports"
if [ "$failed" -ne 0 ]; then
  echo "sanitize: FAILED"
  exit 1
fi
echo "sanitize: clean"
