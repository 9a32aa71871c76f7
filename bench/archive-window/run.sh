#!/usr/bin/env bash
# The archive window over 20,000 measurements with a warm cache, in the real
# program on a private Xvfb display with openbox: the time from the window
# made to its first rows shown and to every row listed, a keystroke in the
# filter box (the list's recompute, and with the window's update), and
# 全部显示在地图 for the 2,000 fields the filter leaves (the page call, one
# round trip: the JSON made, the page's parse, datum and canvas drawing).
# The program's trace (OSTREL_TRACE=1) gives each figure; five runs, after
# one that fills the cache, and this prints each figure's median.
# Usage: bench/archive-window/run.sh [build folder] [files]   (default: build 20000)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --in-session ]; then
  build=$2
  files=$3
  openbox --sm-disable >/dev/null 2>&1 &
  sleep 1
  work=$(mktemp -d)
  program=
  trap '[ -n "$program" ] && kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
  export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
  # No tiles: a base map on a port nothing listens on, of 127.0.0.1.
  mkdir -p "$XDG_CONFIG_HOME/ostrel/maps"
  printf '{"name": "None", "url": "http://127.0.0.1:9/{z}/{x}/{y}.png", "max_zoom": 19}\n' \
    > "$XDG_CONFIG_HOME/ostrel/maps/none.json"
  printf '{"map": "none"}\n' > "$XDG_CONFIG_HOME/ostrel/settings.json"

  archive="$work/archive"
  python3 "$here/../summary-scale/make_archive.py" "$archive" "$files" --kind small
  # Every tenth file by path gets a name the filter finds: 2,000 of 20,000.
  python3 - "$archive" <<'PY'
import os, sys
paths = sorted(os.path.join(d, f) for d, _, names in os.walk(sys.argv[1]) for f in names)
for n, path in enumerate(paths):
    if n % 10 == 0:
        os.rename(path, os.path.join(os.path.dirname(path), 'plotA-' + os.path.basename(path)))
PY
  report="$work/report.txt"

  # The archive's record and its controls' screen rectangles, as the window
  # describes itself now.
  describe() {
    rm -f "$report"
    kill -USR2 "$program"
    while [ ! -e "$report" ]; do
      kill -0 "$program" 2>/dev/null || { echo "ostrel ended" >&2; exit 1; }
      sleep 0.02
    done
    python3 - "$report" "$1" <<'PY'
import sys
want = sys.argv[2]
for line in open(sys.argv[1], encoding='utf-8'):
    fields = line.rstrip('\n').split('\t')
    if want == 'finished' and fields[0] == 'archive':
        print(fields[3])
    elif fields[0] == 'archivecontrol' and fields[1] == want:
        x, y, w, h = map(int, fields[2:6])
        print(x + w // 2, y + h // 2)
PY
  }
  start() {
    # The report of the last run is no sign of this one.
    rm -f "$report"
    OSTREL_TRACE=1 OSTREL_TEST_REPORT="$report" "$build/src/app/ostrel" --archive "$archive" 2> "$1" &
    program=$!
    while [ ! -e "$report" ]; do
      kill -0 "$program" 2>/dev/null || { echo "ostrel ended before its report" >&2; exit 1; }
      sleep 0.05
    done
    until [ "$(describe finished)" = 1 ]; do sleep 0.2; done
  }
  stop() {
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
  }

  start "$work/warm.txt"
  stop
  for run in 1 2 3 4 5; do
    start "$work/trace-$run.txt"
    read -r x y < <(describe 3001)
    xdotool mousemove "$x" "$y" click 1
    sleep 0.3
    xdotool type --delay 150 plota
    sleep 0.5
    read -r x y < <(describe 3007)
    xdotool mousemove "$x" "$y" click 1
    sleep 2
    stop
  done
  python3 - "$work"/trace-*.txt <<'PY'
import re, statistics, sys
figures = {}
def add(name, value):
    figures.setdefault(name, []).append(float(value))
for path in sys.argv[1:]:
    for line in open(path, encoding='utf-8', errors='replace'):
        m = re.search(r'archive: first (\d+) rows shown ([0-9.]+) ms', line)
        if m:
            add('first rows shown (ms)', m.group(2))
        m = re.search(r'archive: (\d+) rows, \d+ files skipped, read in ([0-9.]+) ms', line)
        if m:
            add('every row listed (ms)', m.group(2))
        m = re.search(r'archive: filter of (\d+) rows to (\d+) in ([0-9.]+) ms, ([0-9.]+) ms', line)
        if m and m.group(2) != m.group(1):
            add('filter keystroke, list (ms)', m.group(3))
            add('filter keystroke, with the window (ms)', m.group(4))
        m = re.search(r'archive map: (\d+) fields drawn in ([0-9.]+) ms \(([0-9.]+) ms to make', line)
        if m:
            add('map, %s fields drawn (ms)' % m.group(1), m.group(2))
            add('map, the call made (ms)', m.group(3))
if not figures:
    sys.exit('no figure in the trace')
for name, values in figures.items():
    print('%-40s median %8.2f   (%d values, %.2f to %.2f)' %
          (name, statistics.median(values), len(values), min(values), max(values)))
PY
  exit 0
fi

root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build}")
files=${2:-20000}
cmake -S "$root" -B "$build" -G Ninja -DOSTREL_GUI=ON >/dev/null
ninja -C "$build" -j8 ostrel >/dev/null
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$here/run.sh" --in-session "$build" "$files"
