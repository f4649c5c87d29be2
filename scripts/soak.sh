#!/usr/bin/env bash
# Plays many levels in one process and checks that nothing it holds grows level after level:
# live scene objects, event subscriptions, tweens and routines (per level template, against the
# loads of that template started the same way) and resident memory (the check:
# scripts/census_check.py). Run by hand: scripts/soak.sh [LEVELS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
seed=${2:-3}
for n in "$levels" "$seed"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "usage: scripts/soak.sh [LEVELS] [SEED] (whole numbers)" >&2; exit 2; }
done
trace=$(mktemp /tmp/hotbone_soak.XXXXXX)
trap 'rm -f "$trace"' EXIT
start=$(date +%s.%N)
build/app/hotbone sim --levels "$levels" --seed "$seed" --census --trace "$trace"
end=$(date +%s.%N)
scripts/census_check.py "$trace" "$start" "$end"
