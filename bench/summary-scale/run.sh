#!/usr/bin/env bash
# Timings of `ostrel-cli summary` at scale, each the median of RUNS runs
# (wall time and peak memory from /usr/bin/time):
#   1. files a second for small and for 3,600-point files, on 1 thread and on
#      all of them;
#   2. 20,000 mixed files (make_archive.py) on 1 thread and on all, with the
#      peak memory;
#   3. peak memory against the size of the archive: 1,000, 10,000 and
#      100,000 mixed files, as CSV and as a GeoPackage;
#   4. a second run with --cache over the 100,000 files grown by 1% new ones,
#      against the first run that made the cache.
# The archives take about 1 GB under WORK and are removed at the end.
# Usage: bench/summary-scale/run.sh [build folder] [work folder]
#        (defaults: build, a new folder under /tmp); RUNS=3 by default,
#        SECTIONS="1 2 3 4" by default (section 4 needs section 3's archive).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cli=$(cd "$build" && pwd)/src/cli/ostrel-cli
work=${2:-$(mktemp -d /tmp/ostrel-summary-scale.XXXXXX)}
runs=${RUNS:-3}
sections=" ${SECTIONS:-1 2 3 4} "
section() { [[ $sections == *" $1 "* ]]; }
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
[ -x "$cli" ] || { echo "no $cli: build ostrel-cli first" >&2; exit 1; }

make_archive() { python3 "$here/make_archive.py" "$@"; }

# The median wall time (s) and peak memory (MB) of N runs of the summary:
# measure N ARGUMENTS...
measure() {
  local n=$1 times=() peaks=()
  shift
  for _ in $(seq "$n"); do
    sync
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$cli" summary "$@" >/dev/null 2>"$work/err.txt" ||
      { cat "$work/err.txt" >&2; exit 1; }
    read -r wall peak <"$work/time.txt"
    times+=("$wall")
    peaks+=("$peak")
  done
  local t p
  t=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (n + 1) / 2 ))p")
  p=$(printf '%s\n' "${peaks[@]}" | sort -n | sed -n "$(( (n + 1) / 2 ))p")
  echo "$t $(( p / 1024 ))"
}

threads=$(nproc)
echo "ostrel-cli summary at scale: medians of $runs runs, $threads processors ($(nproc --all) in all)"
echo

if section 1; then
echo "1. files a second"
make_archive "$work/small" 5000 --kind small
make_archive "$work/large" 1000 --kind large
for kind in small large; do
  count=$(find "$work/$kind" -type f | wc -l)
  for jobs in 1 "$threads"; do
    read -r wall peak < <(measure "$runs" "$work/$kind" --jobs "$jobs" -o "$work/out.csv")
    echo "   $kind files ($count), $jobs thread(s): ${wall} s, $(python3 -c "print(round($count / $wall))") files/s, peak ${peak} MB"
  done
done
rm -rf "$work/small" "$work/large"
echo
fi

if section 2; then
echo "2. 20,000 mixed files"
make_archive "$work/mixed" 20000
declare -A wall20
for jobs in 1 "$threads"; do
  read -r wall peak < <(measure "$runs" "$work/mixed" --jobs "$jobs" -o "$work/out.csv")
  wall20[$jobs]=$wall
  echo "   $jobs thread(s): ${wall} s, peak ${peak} MB"
done
echo "   speed-up on $threads threads: $(python3 -c "print(round(${wall20[1]} / ${wall20[$threads]}, 2))")x"
rm -rf "$work/mixed"
echo
fi

if section 3 || section 4; then
echo "3. peak memory against the archive's size (all threads)"
make_archive "$work/grow" 1000
for size in 1000 10000 100000; do
  have=$(find "$work/grow" -type f | wc -l)
  [ "$have" -lt "$size" ] && make_archive "$work/grow" $((size - 1000)) --first 1000 >/dev/null
  read -r wall peak < <(measure "$runs" "$work/grow" -o "$work/out.csv")
  read -r gwall gpeak < <(measure 1 "$work/grow" -o "$work/out.gpkg")
  echo "   $size files: CSV ${wall} s, peak ${peak} MB; GeoPackage ${gwall} s, peak ${gpeak} MB"
done
echo
fi

if section 4; then
echo "4. a cached run over 100,000 files grown by 1%"
rm -f "$work/cache.db"
read -r first peak < <(measure 1 "$work/grow" --cache "$work/cache.db" -o "$work/out.csv")
make_archive "$work/grow" 1000 --first 100000 >/dev/null
read -r second peak2 < <(measure 1 "$work/grow" --cache "$work/cache.db" -o "$work/out.csv")
read -r third peak3 < <(measure "$runs" "$work/grow" --cache "$work/cache.db" -o "$work/out.csv")
echo "   first run, making the cache: ${first} s (peak ${peak} MB); cache $(du -m "$work/cache.db" | cut -f1) MB"
echo "   second run, 1,000 new files: ${second} s (peak ${peak2} MB)"
echo "   a run with nothing new: ${third} s (peak ${peak3} MB)"
fi
