// The archive's fields on the page (ostrel-archive.js) over the stand-in
// Leaflet: outlines on one canvas, a click posting the field's place, dots
// below the outline zoom for many fields, the tiles' datum, and whatever is
// not the list refused.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { PAGE_DIR, TWO_SOURCES, loadPage, plain, sendTrack } = require('./page_harness.js');

const D = require(path.join(PAGE_DIR, 'ostrel-datum.js'));

// A square field about 100 m across with its south-west corner at (lat, lon).
const square = (lat, lon) => [[lat, lon], [lat + 0.001, lon], [lat + 0.001, lon + 0.001], [lat, lon + 0.001]];

function archiveLayer(leaflet) {
  return leaflet.map.layers.filter((l) => l.kind === 'layerGroup')[2].children;
}

function show(page, fields) {
  page.OstrelShowArchive(JSON.stringify({ fields }));
  return JSON.parse(page.OstrelArchiveState());
}

test('near, each field is an outline on the canvas, and the view takes them all in', () => {
  const { page, leaflet, warnings } = loadPage();
  leaflet.map.zoom = 15;
  const state = show(page, [{ ring: square(30.5, 114.3) }, { ring: square(30.6, 114.4) }, { at: [30.7, 114.5] }]);
  assert.deepStrictEqual(plain(state), { fields: 3, drawn: 3, drawnAs: 'outlines', refused: 0, refusedCalls: 0, zoom: 15,
                                        clickable: null });  // all three far off the stand-in's view
  const shapes = archiveLayer(leaflet);
  assert.deepStrictEqual(shapes.map((s) => s.kind), ['polygon', 'polygon', 'circleMarker'],
                         'a row with only its centroid stays a dot');
  assert.deepStrictEqual(plain(shapes[0].latlngs), square(30.5, 114.3));
  assert.strictEqual(shapes[0].options.renderer.kind, 'canvas');
  assert.strictEqual(shapes[0].options.renderer, shapes[1].options.renderer, 'one canvas for all');
  const fitted = leaflet.log.filter((e) => e.call === 'fitBounds').pop();
  assert.deepStrictEqual(plain(fitted.points), [[30.5, 114.3], [30.7, 114.5]]);
  assert.deepStrictEqual(warnings, []);
});

test('the state names a field a click opens alone: the first clear of the others, in the viewport', () => {
  const { page, leaflet } = loadPage();
  leaflet.map.zoom = 15;
  leaflet.map.getSize = () => ({ x: 800, y: 600 });
  // The stand-in's view: 1e5 pixels a degree about (30.53 N, 114.32 E).
  const state = show(page, [{ at: [30.5300, 114.3200] }, { at: [30.5301, 114.3201] }, { at: [30.5290, 114.3190] },
                            { at: [10, 10] }]);
  // The first two are 10 px apart; the third is 100 px from both; the last is off the view.
  assert.deepStrictEqual(plain(state.clickable), { index: 2, pixel: [10 + 300, 20 + 400] });
});

test('a click on a field posts its place in the list, as JSON', () => {
  const messages = [];
  const { page, leaflet } = loadPage({ messages });
  leaflet.map.zoom = 15;
  show(page, [{ ring: square(30.5, 114.3) }, null, { ring: square(30.6, 114.4) }]);
  const shapes = archiveLayer(leaflet);
  assert.strictEqual(shapes.length, 2, 'null is a row with no place: nothing drawn, its index kept');
  shapes[1].fire('click');
  shapes[0].fire('click');
  assert.deepStrictEqual(messages, ['archive-open:{"index":2}', 'archive-open:{"index":0}']);
});

test('far out, many fields are dots at their middles, outlines again once zoomed in', () => {
  const { page, leaflet } = loadPage();
  leaflet.map.zoom = 5;
  const fields = [];
  for (let i = 0; i < 2000; ++i) fields.push({ ring: square(30 + (i % 50) * 0.1, 110 + Math.floor(i / 50) * 0.1) });
  let state = show(page, fields);
  assert.strictEqual(state.drawnAs, 'points');
  assert.strictEqual(state.drawn, 2000);
  const dots = archiveLayer(leaflet);
  assert.ok(dots.every((s) => s.kind === 'circleMarker'));
  const [lat, lon] = dots[0].latlngs[0];
  assert.ok(Math.abs(lat - 30.0005) < 1e-12 && Math.abs(lon - 110.0005) < 1e-12, `${lat}, ${lon}`);
  leaflet.map.zoom = 14;
  leaflet.map.fire('zoomend', {});
  state = JSON.parse(page.OstrelArchiveState());
  assert.strictEqual(state.drawnAs, 'outlines');
  assert.ok(archiveLayer(leaflet).every((s) => s.kind === 'polygon'));
});

test('on GCJ-02 tiles the fields move as the walk does', () => {
  const { page, leaflet } = loadPage({ sources: TWO_SOURCES });
  leaflet.map.zoom = 15;
  show(page, [{ ring: square(30.5, 114.3) }]);
  leaflet.switcher.pick(1);
  const moved = archiveLayer(leaflet)[0].latlngs;
  const expected = square(30.5, 114.3).map((p) => D.shiftToNationalDatum(p[0], p[1]));
  assert.deepStrictEqual(plain(moved), plain(expected));
});

test('what is not the list is refused: non-finite numbers, wrong shapes, code', () => {
  const { page, leaflet } = loadPage();
  leaflet.map.zoom = 15;
  let state = show(page, [
    { ring: [[30.5, 114.3], [30.6, 114.3], [Infinity, 114.4]] },  // 1e999 in the JSON
    { ring: [[30.5, 114.3], [30.6, 114.3]] },                      // two points enclose nothing
    { ring: square(30.5, 114.3).concat(new Array(61).fill([30.5, 114.3])) },  // more than 64 points
    { at: [91, 114] },
    { at: ['30.5', '114.3'] },
    { ring: square(30.5, 114.3) },
  ]);
  assert.strictEqual(state.fields, 1);
  assert.strictEqual(state.refused, 5);
  for (const text of ['', 'fields', '{"fields": 3}', 'alert(1)', '{"fields":[', '[]']) {
    page.OstrelShowArchive(text);
    state = JSON.parse(page.OstrelArchiveState());
    assert.strictEqual(state.drawn, 0, text);
  }
  page.OstrelShowArchive({ fields: [{ at: [30, 114] }] });  // an object, not its text
  assert.strictEqual(JSON.parse(page.OstrelArchiveState()).refusedCalls, 7);
  assert.strictEqual(archiveLayer(leaflet).length, 0);
});

test('a measurement opened clears the archive from the map', () => {
  const { page, leaflet } = loadPage();
  leaflet.map.zoom = 15;
  show(page, [{ ring: square(30.5, 114.3) }]);
  sendTrack(page, '0', [['30.51', '114.31'], ['30.52', '114.31'], ['30.52', '114.32']]);
  assert.strictEqual(archiveLayer(leaflet).length, 0);
  assert.strictEqual(JSON.parse(page.OstrelArchiveState()).drawnAs, 'none');
});

test('without Leaflet the call is still taken', () => {
  const { page } = loadPage({ leaflet: false });
  page.OstrelShowArchive(JSON.stringify({ fields: [{ ring: square(30.5, 114.3) }] }));
  assert.deepStrictEqual(plain(JSON.parse(page.OstrelArchiveState())),
                         { fields: 1, drawn: 0, drawnAs: 'none', refused: 0, refusedCalls: 0, zoom: null, clickable: null });
});
