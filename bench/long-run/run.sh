#!/usr/bin/env bash
# Long runs of the real window on a private Xvfb display with openbox:
#  - start-up of the real program: from its start to its window shown (on
#    the screen, as the window manager sees it) and to its map page loaded
#    (the program's own record in its OSTREL_TEST_REPORT file),
#  - the memory (PSS, and the private part of it) of the program and its web
#    view processes with a sample open and its tiles shown,
#  - (a) 1,000 imports of a 3,600-point file, (b) 100 window pictures
#    (about two minutes: each waits its one-second pause), (c) the time of one
#    import end to end; with the memory before and after.
# The program runs with settings and caches of its own, and its base map is a
# tile server on 127.0.0.1 (tests/support/tile_fixtures.py).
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
  server=
  trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
  export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
  python3 "$here/../../tests/support/tile_fixtures.py" serve "$work/port" "$work/tiles.log" &
  server=$!
  while [ ! -e "$work/port" ]; do sleep 0.05; done
  mkdir -p "$XDG_CONFIG_HOME/ostrel/maps"
  printf '{"name": "Local tiles", "url": "http://127.0.0.1:%s/tiles/{z}/{x}/{y}.png", "max_zoom": 19}\n' \
    "$(cat "$work/port")" > "$XDG_CONFIG_HOME/ostrel/maps/local.json"
  printf '{"map": "local"}\n' > "$XDG_CONFIG_HOME/ostrel/settings.json"

  median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
  shown=()
  loaded=()
  for i in $(seq "$runs"); do
    report="$work/report-$i.txt"
    start=$(date +%s%N)
    OSTREL_TEST_REPORT="$report" "$build/src/app/ostrel" 2>/dev/null &
    program=$!
    # The window's own process on the screen (xdotool's --name does not
    # match this Chinese title).
    until xdotool search --onlyvisible --pid "$program" >/dev/null 2>&1; do
      kill -0 "$program" 2>/dev/null || { echo "ostrel ended before its window showed" >&2; exit 1; }
      sleep 0.005
    done
    shown+=($(( ($(date +%s%N) - start) / 1000000 )))
    while [ ! -e "$report" ]; do
      kill -0 "$program" 2>/dev/null || { echo "ostrel ended before its report" >&2; exit 1; }
      sleep 0.01
    done
    loaded+=($(awk -F'\t' '$1 == "startup" { print $2 }' "$report"))
    kill "$program"
    wait "$program" 2>/dev/null || true
  done
  echo "start-up of ostrel, $runs runs: window shown: median $(median "${shown[@]}") ms (${shown[*]});" \
       "page loaded: median $(median "${loaded[@]}") ms (${loaded[*]})"

  # Memory with the area sample open and its tiles drawn: PSS (shared pages
  # divided among the processes that map them) and the private part alone.
  report="$work/report-sample.txt"
  OSTREL_TEST_REPORT="$report" "$build/src/app/ostrel" "$here/../../samples/面积测量2015年04月09日20时25分00秒.nmea" \
    2>/dev/null &
  program=$!
  while [ ! -e "$report" ]; do sleep 0.05; done
  sleep 3
  descendants() { echo "$1"; for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do descendants "$child"; done; }
  total_pss=0
  total_private=0
  for pid in $(descendants "$program"); do
    read -r pss private < <(awk '/^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { u += $2 } END { print p, u }' \
                            /proc/"$pid"/smaps_rollup)
    printf '  %-18s PSS %4d MB   private %4d MB\n' "$(cat /proc/"$pid"/comm)" $((pss / 1024)) $((private / 1024))
    total_pss=$((total_pss + pss))
    total_private=$((total_private + private))
  done
  echo "memory with a sample open, all processes: PSS $((total_pss / 1024)) MB, private $((total_private / 1024)) MB"
  kill "$program"
  wait "$program" 2>/dev/null || true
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
