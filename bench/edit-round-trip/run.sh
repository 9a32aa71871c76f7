#!/usr/bin/env bash
# The round trip of a corner dragged in the real window, on a private Xvfb
# display with openbox: xdotool holds a corner's handle of a 3,600-point
# walk's field and drags it in small steps, ten times over. The program's
# trace (OSTREL_TRACE=1) times each message of the page from its arrival to
# its figures shown in the results area, and for the drop to the field drawn
# again on the page too; this prints their median, 95th percentile and most.
# The page's own part (the mouse to its message) is the engine's and is not
# in these figures; bench/field_edit_bench.cpp times the program's part alone.
# Usage: bench/edit-round-trip/run.sh [build folder]   (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --in-session ]; then
  build=$2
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

  # A field's outline walked once round, one point a second: 3,600 points.
  file="$work/面积测量2015年04月09日20时25分00秒.nmea"
  python3 - "$file" <<'PY'
import sys
points, side = 3600, 900
with open(sys.argv[1], 'wb') as out:
    for i in range(points):
        leg, t = i // side, (i % side) / side
        north = (t, 1.0, 1.0 - t, 0.0)[leg]
        east = (0.0, t, 1.0, 1.0 - t)[leg]
        clock = 20 * 3600 + 25 * 60 + i + 1
        out.write(('2015-04-09,%02d:%02d:%02d,%.7f,%.7f\r\n' % (clock // 3600, clock // 60 % 60, clock % 60,
                   30.52 + 0.002 * north, 114.31 + 0.002 * east)).encode())
    out.write('面积: 43012.88平方米(64.52亩)\r\n曲线: 843.21m\r\n'.encode('gbk'))
PY
  report="$work/report.txt"
  OSTREL_TRACE=1 OSTREL_TEST_REPORT="$report" "$build/src/app/ostrel" "$file" 2> "$work/trace.txt" &
  program=$!
  while [ ! -e "$report" ]; do
    kill -0 "$program" 2>/dev/null || { echo "ostrel ended before its report" >&2; exit 1; }
    sleep 0.05
  done
  # J1's handle on the screen, as the window describes itself now: its
  # client origin, the map's place in it, the handle's place on the page.
  handle() {
    rm -f "$report"
    kill -USR2 "$program"
    while [ ! -e "$report" ]; do sleep 0.02; done
    python3 - "$report" <<'PY'
import json, sys
records = {}
for line in open(sys.argv[1], encoding='utf-8'):
    fields = line.rstrip('\n').split('\t')
    if fields[0] == 'control' and fields[1] == '1001':
        records['map'] = fields
    elif fields[0] in ('window', 'mapstate'):
        records[fields[0]] = fields
state = json.loads(records['mapstate'][1])
pixels = state['field']['cornerPixels']
if not pixels:
    sys.exit('the field has no handles')
print(int(records['window'][1]) + int(records['map'][4]) + pixels[0][0],
      int(records['window'][2]) + int(records['map'][5]) + pixels[0][1])
PY
  }
  for drag in $(seq 1 10); do
    read -r x y < <(handle)
    xdotool mousemove "$((x + 1))" "$y"
    sleep 0.1
    xdotool mousemove "$x" "$y"
    sleep 0.1
    xdotool mousedown 1
    # Out and back by turns, so that the handle stays in the map's view.
    sign=$(( drag % 2 ? -1 : 1 ))
    for step in $(seq 1 40); do
      xdotool mousemove "$((x + sign * step))" "$((y + sign * step / 2))"
      sleep 0.02
    done
    xdotool mouseup 1
    sleep 0.5
  done
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
  python3 - "$work/trace.txt" <<'PY'
import re, sys
taken = {}
for line in open(sys.argv[1], encoding='utf-8', errors='replace'):
    m = re.search(r'"verb":"([a-z-]+)".* taken in ([0-9.]+) ms', line)
    if m:
        taken.setdefault(m.group(1), []).append(float(m.group(2)))
if not taken:
    sys.exit('no message of the page was timed: did the drag reach the handle?')
for verb, times in sorted(taken.items()):
    times.sort()
    def at(q):
        return times[min(len(times) - 1, int(q * len(times)))]
    print('%-13s %4d messages: median %.2f ms, 95%% %.2f ms, most %.2f ms' %
          (verb, len(times), at(0.5), at(0.95), times[-1]))
PY
  exit 0
fi

root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build}")
cmake -S "$root" -B "$build" -G Ninja -DOSTREL_GUI=ON >/dev/null
ninja -C "$build" -j2 ostrel >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$here/run.sh" --in-session "$build"
