// The page's datum arithmetic: the forward conversion must give the device's
// digits, and the inverse must take a BD-09 point back to where it came from.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { PAGE_DIR } = require('./page_harness.js');

const D = require(path.join(PAGE_DIR, 'ostrel-datum.js'));

// "%lf" of C: fixed, six decimals.
const lf = (value) => value.toFixed(6);

test('forward conversion gives the device digits', () => {
  const cases = [
    // why, input, stage 1 ("%lf"), both stages ("%lf") or null
    ['the device example near Wuhan', [30.0, 114.0], ['29.997452', '114.005549'], ['30.003779', '114.011960']],
    ['on the western bound: inside, shifted', [30.0, 72.004], ['29.996900', '72.007886'], null],
    ['just west of the bound: stage 1 passes it', [30.0, 72.0039], ['30.000000', '72.003900'], ['30.006212', '72.010312']],
    ['origin: outside, and R = 0 in stage 2', [0.0, 0.0], ['0.000000', '0.000000'], ['0.006000', '0.006500']],
  ];
  for (const [why, [lat, lon], national, map] of cases) {
    assert.deepStrictEqual(D.shiftToNationalDatum(lat, lon).map(lf), national, why);
    if (map) assert.deepStrictEqual(D.convertToMapDatum(lat, lon).map(lf), map, why);
  }
  assert.strictEqual(lf(D.latitudeShiftSeries(114.0 - 105.0, 30.0 - 35.0)), '-282.504744');
  assert.strictEqual(lf(D.longitudeShiftSeries(114.0 - 105.0, 30.0 - 35.0)), '535.414077');
  // Exactly the offsets, not merely close: R is 0 and atan2(0, 0) is 0.
  assert.deepStrictEqual(D.convertToMapDatum(0, 0), [0.006, 0.0065]);
});

test('shift region bounds are inside', () => {
  const cases = [
    [30.0, 72.004, false], [30.0, 137.8347, false], [0.8293, 100.0, false], [55.8271, 100.0, false],
    [30.0, 72.0039, true], [30.0, 137.8348, true], [0.8292, 100.0, true], [55.8272, 100.0, true],
  ];
  for (const [lat, lon, outside] of cases) {
    assert.strictEqual(D.isOutsideShiftRegion(lat, lon), outside, `${lat}, ${lon}`);
  }
});

// A grid over China, with steps that do not fall on round values so that the
// series' sine terms are met at every phase.
function* chinaGrid() {
  for (let i = 0; i <= 370; ++i) {
    for (let j = 0; j <= 640; ++j) yield [18.0 + i * 0.0973, 73.5 + j * 0.0977];
  }
}

const maxError = (a, b) => Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]));

test('inverse to WGS-84 and GCJ-02 is within 1e-8 degrees over China', () => {
  let worstWgs = 0;
  let worstGcj = 0;
  let worstTexts = 0;
  for (const wgs of chinaGrid()) {
    const bd = D.convertToMapDatum(wgs[0], wgs[1]);
    worstWgs = Math.max(worstWgs, maxError(D.fromMapDatum(bd[0], bd[1], 'WGS84'), wgs));

    const gcj = D.shiftToNationalDatum(wgs[0], wgs[1]);
    const bdOfGcj = D.shiftToMapServiceDatum(gcj[0], gcj[1]);
    worstGcj = Math.max(worstGcj, maxError(D.fromMapDatum(bdOfGcj[0], bdOfGcj[1], 'GCJ02'), gcj));

    // What the page really gets: the six-decimal texts.
    const fromTexts = D.fromMapDatum(Number(lf(bd[0])), Number(lf(bd[1])), 'WGS84');
    worstTexts = Math.max(worstTexts, maxError(fromTexts, wgs));
  }
  console.log(`inverse, exact BD-09: WGS84 max ${worstWgs.toExponential(2)} deg, GCJ02 max ${worstGcj.toExponential(2)} deg; ` +
              `from "%lf" texts: WGS84 max ${worstTexts.toExponential(2)} deg`);
  assert.ok(worstWgs < 1e-8, `WGS84 inverse error ${worstWgs}`);
  assert.ok(worstGcj < 1e-8, `GCJ02 inverse error ${worstGcj}`);
  // Rounding to 1e-6 moves a coordinate by up to 5e-7; the inverse must not
  // make that worse by more than the shift's own slope.
  assert.ok(worstTexts < 6e-7, `inverse error from texts ${worstTexts}`);
});

test('inverse near the edges of the shift region', () => {
  const cases = [
    // why, WGS-84 point that the inverse must give back
    ['on the western bound, shifted', [30.0, 72.004]],
    ['just west of the bound, not shifted', [30.0, 72.0039]],
    ['on the southern bound', [0.8293, 110.0]],
    ['far outside, stage 2 only', [-33.86, 151.21]],
    ['the origin, where stage 2 has R = 0', [0.0, 0.0]],
    ['southern and western hemispheres', [-45.5, -70.25]],
  ];
  for (const [why, wgs] of cases) {
    const bd = D.convertToMapDatum(wgs[0], wgs[1]);
    const back = D.fromMapDatum(bd[0], bd[1], 'WGS84');
    assert.ok(maxError(back, wgs) < 1e-8, `${why}: got ${back}, want ${wgs}`);
  }
  // West of the bound lies a strip of GCJ-02 points that no WGS-84 point
  // reaches; the inverse still lands next to the point, not somewhere wild.
  const stranded = D.nationalToWgs84(30.0, 72.005);
  assert.ok(maxError(stranded, [30.0, 72.005]) < 0.01, `stranded strip gave ${stranded}`);
});

test('a position moves between the datums of two base maps by way of BD-09', () => {
  const wgs = [30.5268, 114.3214];
  const gcj = D.shiftToNationalDatum(wgs[0], wgs[1]);
  const near = (a, b) => Math.abs(a[0] - b[0]) < 1e-8 && Math.abs(a[1] - b[1]) < 1e-8;
  assert.ok(near(D.changeDatum(wgs[0], wgs[1], 'WGS84', 'GCJ02'), gcj), 'WGS-84 to GCJ-02: the national shift');
  assert.ok(near(D.changeDatum(gcj[0], gcj[1], 'GCJ02', 'WGS84'), wgs), 'and back');
  assert.deepStrictEqual(D.changeDatum(wgs[0], wgs[1], 'WGS84', 'WGS84'), wgs, 'the same datum: unchanged');
  // Outside the shift region both datums agree.
  assert.ok(near(D.changeDatum(48.85, 2.35, 'WGS84', 'GCJ02'), [48.85, 2.35]));
});
