#!/usr/bin/env bash
# Long runs of the real window on a private Xvfb display with openbox:
#  - start-up of the real program, from its start to its window shown with
#    the map page loaded (the appearance of its OSTREL_TEST_REPORT file),
#  - (a) 1,000 imports of a 3,600-point file, (b) 100 window pictures
#    (about two minutes: each waits its one-second pause), (c) the time of one
#    import end to end; with the memory before and after.
# Usage: bench/long-run/run.sh [build folder] [long_run options]
#        (default build folder: build; options: --imports N --saves N)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --in-session ]; then
  build=$2
  shift 2
  openbox --sm-disable >/dev/null 2>&1 &
  sleep 1

  runs=5
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  times=()
  for i in $(seq "$runs"); do
    report="$work/report-$i.txt"
    start=$(date +%s%N)
    OSTREL_TEST_REPORT="$report" "$build/src/app/ostrel" 2>/dev/null &
    program=$!
    while [ ! -e "$report" ]; do
      kill -0 "$program" 2>/dev/null || { echo "ostrel ended before its report" >&2; exit 1; }
      sleep 0.01
    done
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
    kill "$program"
    wait "$program" 2>/dev/null || true
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  echo "start-up of ostrel to its report (window shown, page loaded), $runs runs:" \
       "median ${sorted[$((runs / 2))]} ms, min ${sorted[0]} ms, max ${sorted[$((runs - 1))]} ms"
  echo
  "$build/src/app/long_run" "$@" 2> "$work/long_run.stderr" || { tail -20 "$work/long_run.stderr" >&2; exit 1; }
  exit 0
fi

root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build}")
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$build" -G Ninja -DOSTREL_GUI=ON -DOSTREL_BENCH=ON >/dev/null
ninja -C "$build" -j2 ostrel long_run >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$here/run.sh" --in-session "$build" "$@"
