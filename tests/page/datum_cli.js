// Runs the page's datum arithmetic over "latitude longitude" lines on
// standard input, one result line per input line, for the native tests.
//   node datum_cli.js forward          WGS-84 -> BD-09
//   node datum_cli.js inverse WGS84    BD-09  -> WGS-84 (or GCJ02)
'use strict';

const path = require('path');
const { PAGE_DIR } = require('./page_harness.js');
const D = require(path.join(PAGE_DIR, 'ostrel-datum.js'));

const [direction, datum] = process.argv.slice(2);
const convert = direction === 'forward' ? (lat, lon) => D.convertToMapDatum(lat, lon)
                                        : (lat, lon) => D.fromMapDatum(lat, lon, datum);
const out = [];
for (const line of require('fs').readFileSync(0, 'utf8').split('\n')) {
  if (!line.trim()) continue;
  const [lat, lon] = line.trim().split(/\s+/).map(Number);
  // Shortest text that reads back to the same double.
  out.push(convert(lat, lon).map(String).join(' '));
}
process.stdout.write(out.join('\n') + '\n');
