#!/usr/bin/env bash
# `ostrel-cli summary` over logs of 10 tracks against the same points as logs
# of 1 track: 200 GPX files x 10 tracks x 360 points and 2,000 files x 1
# track x 360 points (720,000 points, 2,000 rows each), on two processors
# (taskset -c 0,1), no cache, on 1 thread and on the default (one a
# processor). Prints the median wall time of RUNS runs (from /usr/bin/time),
# the points a second, and the ratio of the two sets' points a second.
# The logs take about 140 MB under WORK and are removed at the end.
# Usage: bench/summary-tracks/run.sh [build folder] [work folder]
#        (defaults: build, a new folder under /tmp); RUNS=5 by default.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cli=$(cd "$build" && pwd)/src/cli/ostrel-cli
work=${2:-$(mktemp -d /tmp/ostrel-summary-tracks.XXXXXX)}
runs=${RUNS:-5}
cpus=${CPUS:-0,1}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
[ -x "$cli" ] || { echo "no $cli: build ostrel-cli first" >&2; exit 1; }

points=360
python3 "$here/make_logs.py" "$work/ten" 200 10 "$points"
python3 "$here/make_logs.py" "$work/one" 2000 1 "$points"
total=$((2000 * points))

# The median wall time (s) of N runs of the summary: measure N ARGUMENTS...
measure() {
  local n=$1 times=()
  shift
  for _ in $(seq "$n"); do
    sync
    /usr/bin/time -f '%e' -o "$work/time.txt" taskset -c "$cpus" "$cli" summary "$@" >"$work/out.csv" \
      2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
    times+=("$(tail -1 "$work/time.txt")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (n + 1) / 2 ))p"
}

# The points summed over the rows, so that both sets are seen to hold the same.
points_read() {
  python3 - "$1" <<'PY'
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig") as f:
    rows = list(csv.DictReader(f))
print(len(rows), sum(int(r["points"]) for r in rows if r["status"] == "read"))
PY
}

echo "ostrel-cli summary, 10-track logs against 1-track logs: medians of $runs runs on processors $cpus"
for jobs in 1 default; do
  args=()
  [ "$jobs" = 1 ] && args=(--jobs 1)
  declare -A wall
  for set in ten one; do
    wall[$set]=$(measure "$runs" "$work/$set" "${args[@]}")
    read -r rows read_points < <(points_read "$work/out.csv")
    [ "$read_points" -eq "$total" ] || { echo "$set: $read_points points read, not $total" >&2; exit 1; }
    echo "   $set track(s) a file, --jobs $jobs: ${wall[$set]} s, $rows rows," \
         "$(python3 -c "print(round($total / ${wall[$set]}))") points/s"
  done
  echo "   points/s of 10-track logs over 1-track logs, --jobs $jobs:" \
       "$(python3 -c "print(round(${wall[one]} / ${wall[ten]}, 3))")"
done
