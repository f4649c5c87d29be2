#!/usr/bin/env bash
# Plays a balance study as a Slurm job array on a one-node cluster that it starts on this
# machine (munge and Slurm daemons of its own, in a scratch folder, on ports of its own), merges
# the slices and compares the report with the same study played in one run. Run by hand, as
# root, where Debian's slurm-wlm and munge are installed (CI does not install them):
#
#   scripts/slurm-study.sh [SLICES] [LEVELS] [RUNS]      # default 4 slices of 1-8, 25 runs
#
# Exit status: 0 when the merged report equals the single run's byte for byte; 1 when it does
# not or a step fails; 2 for bad arguments or missing packages. SLURM_STUDY_PORT (default
# 16817, and the next one) moves the daemons' ports; SLURM_STUDY_CORES (default: all) is how
# many cores the node offers and the single run uses.
set -euo pipefail
cd "$(dirname "$0")/.."
slices=${1:-4}
levels=${2:-1-8}
runs=${3:-25}
usage="usage: scripts/slurm-study.sh [SLICES] [LEVELS A-B] [RUNS] (whole numbers)"
[[ $slices =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ && $levels =~ ^[1-9][0-9]*(-[1-9][0-9]*)?$ ]] ||
  { echo "$usage" >&2; exit 2; }
for tool in munged slurmctld slurmd sbatch scontrol sinfo; do
  command -v "$tool" >/dev/null ||
    { echo "slurm-study: $tool is missing (apt-get install slurm-wlm munge)" >&2; exit 2; }
done
[ "$(id -u)" -eq 0 ] || { echo "slurm-study: run it as root (slurmd starts jobs as their user)" >&2; exit 2; }
hotbone=$PWD/build/app/hotbone
[ -x "$hotbone" ] || { echo "slurm-study: build first (scripts/build.sh)" >&2; exit 2; }
port=${SLURM_STUDY_PORT:-16817}
cpus=${SLURM_STUDY_CORES:-$(nproc)}
[[ $cpus =~ ^[1-9][0-9]*$ ]] || { echo "slurm-study: SLURM_STUDY_CORES must be a whole number" >&2; exit 2; }

booted=$(date +%s.%N)
work=$(mktemp -d /tmp/hotbone_slurm.XXXXXX)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log" "$work/out"
chmod 700 "$work/munge"

# munge: a key of its own and a socket in the scratch folder.
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
socket=$work/munge/munge.socket
munged -F --force --key-file="$work/munge/munge.key" --socket="$socket" \
  --pid-file="$work/munge/munged.pid" --log-file="$work/log/munged.log" \
  --seed-file="$work/munge/munged.seed" >"$work/log/munged.out" 2>&1 &
pids+=($!)

export SLURM_CONF=$work/slurm.conf
cat > "$SLURM_CONF" <<CONF
ClusterName=hotbone
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/backfill
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=study Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
slurmctld -D -f "$SLURM_CONF" >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N localhost >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  sinfo -h -o %T 2>/dev/null | grep -qE '^(idle|mixed)' && break
  sleep 0.2
done
sinfo -h -o %T | grep -qE '^(idle|mixed)' ||
  { echo "slurm-study: the node did not come up; logs:" >&2; tail -n 20 "$work"/log/*.log >&2; exit 1; }

jobs=$(( cpus / slices > 0 ? cpus / slices : 1 ))
echo "slurm-study: $slices slices of levels $levels, $runs runs each level, $jobs cores a slice"
start=$(date +%s.%N)
# Each task of the array plays its slice on the cores Slurm gave it.
sbatch --wait --array=1-"$slices" --cpus-per-task="$jobs" --output="$work/log/task-%a.out" \
  --wrap "$hotbone balance --levels $levels --runs $runs --jobs $jobs \
--shard \${SLURM_ARRAY_TASK_ID}/$slices --out $work/out/slice-\${SLURM_ARRAY_TASK_ID}" >/dev/null ||
  { echo "slurm-study: the array failed; its output:" >&2; cat "$work"/log/task-*.out >&2; exit 1; }
"$hotbone" balance merge "$work"/out/slice-* --out "$work/out/merged" >/dev/null
array_end=$(date +%s.%N)
"$hotbone" balance --levels "$levels" --runs "$runs" --jobs "$cpus" --out "$work/out/whole" \
  >/dev/null 2>&1
end=$(date +%s.%N)

same=1
for f in "$work"/out/whole/*; do
  if cmp -s "$f" "$work/out/merged/$(basename "$f")"; then
    echo "  same: $(basename "$f")"
  else
    echo "  DIFFERENT: $(basename "$f")"
    same=0
  fi
done
awk -v b="$booted" -v s="$start" -v a="$array_end" -v e="$end" 'BEGIN {
  printf "slurm-study: cluster up in %.1f s; array and merge %.1f s; one run %.1f s\n", s - b, a - s, e - a }'
[ "$same" -eq 1 ] || exit 1
echo "slurm-study: the merged report is the single run's, byte for byte"
