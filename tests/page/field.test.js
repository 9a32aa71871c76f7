// OstrelShowField, the call that draws the field fitted to the walk, run as
// the page's own scripts over a recording stand-in of Leaflet.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { PAGE_DIR, TWO_SOURCES, loadPage, plain, sendTrack } = require('./page_harness.js');

const D = require(path.join(PAGE_DIR, 'ostrel-datum.js'));
const F = require(path.join(PAGE_DIR, 'ostrel-field.js'));

// A walk round a small field near Wuhan, and the field fitted to it: BD-09,
// corners J1 (north-west) clockwise, two fixes the cleaning left out.
const WALK = [['30.527221', '114.320906'], ['30.527221', '114.321950'], ['30.526323', '114.321950'],
              ['30.526323', '114.320906'], ['30.527221', '114.320906']];
const CORNERS = [[30.527221, 114.320906], [30.527221, 114.32195], [30.526323, 114.32195], [30.526323, 114.320906]];
const REMOVED = [[30.5268, 114.33], [30.525, 114.321]];

const fieldText = (fitted, corners, removed) => JSON.stringify({ fitted, corners, removed });
const FITTED = fieldText(true, CORNERS, REMOVED);

const inDatum = (points, datum) => points.map(([a, b]) => D.fromMapDatum(a, b, datum));
// The state's keys of editing, for a field given without them.
const NOT_EDITED = { editable: false, revision: 0, byHand: false, excludedMarks: 0, selected: -1, dragging: false,
                     cornerPixels: [], sidePixels: [] };
const kinds = (layers) => layers.map((l) => l.kind);

// A walk with its field, as an import hands them to the page.
function importWith(fieldJson, options) {
  const loaded = loadPage(options);
  sendTrack(loaded.page, '0', WALK);
  loaded.page.OstrelShowField(fieldJson);
  return loaded;
}

test('a fitted field is drawn over the walk: its outline, its corners named J1.., the removed fixes', () => {
  const { page, leaflet, state } = loadPage();
  sendTrack(page, '0', WALK);
  const walk = plain(leaflet.drawn());
  const views = leaflet.log.filter((e) => e.call === 'fitBounds' || e.call === 'setView').length;
  page.OstrelShowField(FITTED);

  const corners = inDatum(CORNERS, 'WGS84');
  const removed = inDatum(REMOVED, 'WGS84');
  const field = plain(leaflet.fieldDrawn());
  assert.deepStrictEqual(kinds(field), ['circleMarker', 'circleMarker', 'polygon', 'polygon',
                                        'circleMarker', 'circleMarker', 'circleMarker', 'circleMarker']);
  assert.deepStrictEqual(field.slice(0, 2).map((l) => l.latlngs[0]), removed);
  const [casing, outline] = field.slice(2, 4);
  assert.deepStrictEqual(casing.latlngs, corners);
  assert.deepStrictEqual(outline.latlngs, corners, 'a closed polygon on the corners, in their order');
  const markers = field.slice(4);
  assert.deepStrictEqual(markers.map((m) => m.latlngs[0]), corners);
  assert.deepStrictEqual(markers.map((m) => m.tooltip.content), ['J1', 'J2', 'J3', 'J4']);
  assert.ok(markers.every((m) => m.tooltip.options.permanent), 'the names are always shown');
  assert.deepStrictEqual(markers.map((m) => m.tooltip.options.direction), ['left', 'right', 'right', 'left'],
                         'each name on the side away from the middle');

  // Its own look: bold, a colour neither the walk's line nor its fill has,
  // above the walk's pane, filling nothing the walk shows through; the
  // removed fixes small and grey.
  const walkStyle = walk[0].options;
  assert.ok(![walkStyle.color, walkStyle.fillColor].includes(outline.options.color));
  assert.ok(outline.options.weight >= walkStyle.weight && casing.options.weight > outline.options.weight);
  assert.strictEqual(outline.options.fill, false);
  assert.ok(field.every((l) => l.options.pane === 'ostrelField'));
  assert.deepStrictEqual(leaflet.map.panes, ['ostrelField', 'ostrelHandles']);
  for (const mark of field.slice(0, 2)) {
    const [r, g, b] = mark.options.fillColor.match(/[0-9a-f]{2}/g).map((h) => parseInt(h, 16));
    assert.ok(r === g && g === b, `grey: ${mark.options.fillColor}`);
    assert.ok(mark.options.radius < markers[0].options.radius + 1);
  }

  // The walk is left as it was drawn, and the view where the walk put it.
  assert.deepStrictEqual(plain(leaflet.drawn()), walk);
  assert.strictEqual(leaflet.log.filter((e) => e.call === 'fitBounds' || e.call === 'setView').length, views);

  assert.deepStrictEqual(state().field, { shown: true, fitted: true, labels: ['J1', 'J2', 'J3', 'J4'],
                                          corners, removedMarks: 2, refused: 0, ...NOT_EDITED });
  // The corners come back by the walk's own conversion: a corner on a point
  // of the walk lies exactly where that point is drawn.
  assert.deepStrictEqual(state().field.corners, state().points.slice(0, 4));
});

test('a walk that is no field shows its removed fixes alone', () => {
  const removed = [[30.5268, 114.33], [30.525, 114.321], [30.5261, 114.3215]];
  const { leaflet, state } = importWith(fieldText(false, [], removed));
  const field = plain(leaflet.fieldDrawn());
  assert.deepStrictEqual(kinds(field), ['circleMarker', 'circleMarker', 'circleMarker']);
  assert.deepStrictEqual(field.map((l) => l.latlngs[0]), inDatum(removed, 'WGS84'));
  assert.deepStrictEqual(state().field, { shown: true, fitted: false, labels: [], corners: [], removedMarks: 3,
                                          refused: 0, ...NOT_EDITED });

  // Nor anything at all when nothing was left out.
  const clean = importWith(fieldText(false, [], []));
  assert.deepStrictEqual(plain(clean.leaflet.fieldDrawn()), []);
  assert.strictEqual(clean.state().field.shown, true);
});

const corner = [30.5, 114.3];
const many = (n) => Array.from({ length: n }, (_, i) => [30.5 + i * 1e-6, 114.3]);
const json = (fitted, corners, removed) => `{"fitted":${fitted},"corners":${corners},"removed":${removed}}`;
const MALFORMED = [
  // why, the argument
  ['no text at all', undefined],
  ['null', null],
  ['a number', 42],
  ['an object, not its text', { fitted: true, corners: CORNERS, removed: [] }],
  ['an empty text', ''],
  ['not JSON', 'not json'],
  ['JSON cut short', FITTED.slice(0, -2)],
  ['JSON with a trailing comma', json('true', JSON.stringify(CORNERS).replace(/]$/, ',]'), '[]')],
  ['an array', JSON.stringify([true, CORNERS, []])],
  ['a JSON text', '"{\\"fitted\\":true}"'],
  ['JSON null', 'null'],
  ['no fitted', '{"corners":[],"removed":[]}'],
  ['fitted as text', json('"true"', JSON.stringify(CORNERS), '[]')],
  ['fitted as a number', json('1', JSON.stringify(CORNERS), '[]')],
  ['no corners', '{"fitted":false,"removed":[]}'],
  ['no removed', '{"fitted":false,"corners":[]}'],
  ['corners as an object', json('true', '{"0":[30.5,114.3]}', '[]')],
  ['corners as text', json('true', JSON.stringify(JSON.stringify(CORNERS)), '[]')],
  ['a point of one number', json('false', '[]', '[[30.5]]')],
  ['a point of three numbers', json('false', '[]', '[[30.5,114.3,12]]')],
  ['a point as an object', json('false', '[]', '[{"lat":30.5,"lon":114.3}]')],
  ['a point as decimal texts', json('false', '[]', '[["30.5","114.3"]]')],
  ['NaN and Infinity as texts', json('false', '[]', '[["NaN","Infinity"]]')],
  ['a null coordinate', json('false', '[]', '[[null,114.3]]')],
  ['a point nested once more', json('false', '[]', '[[[30.5,114.3]]]')],
  ['a number JSON reads as Infinity', json('false', '[]', '[[1e999,114.3]]')],
  ['a latitude beyond the pole', json('false', '[]', '[[90.000001,114.3]]')],
  ['a longitude beyond the antimeridian', json('false', '[]', '[[30.5,-180.5]]')],
  ['one bad corner among good ones', json('true', JSON.stringify([...CORNERS, [30.5, 'x']]), '[]')],
  ['fitted with two corners', json('true', JSON.stringify(CORNERS.slice(0, 2)), '[]')],
  ['corners of a field not fitted', json('false', JSON.stringify(CORNERS), '[]')],
  ['a corner more than a field has', json('true', JSON.stringify(many(F.MOST_CORNERS + 1)), '[]')],
  ['a removed fix more than the program sends', json('false', '[]', JSON.stringify(many(F.MOST_REMOVED + 1)))],
  ['a million removed fixes', json('false', '[]', JSON.stringify(many(1000000)))],
  ['a text of ten megabytes', FITTED + ' '.repeat(10 * 1024 * 1024)],
];

test('anything that is not a field is refused whole, and the next call works', () => {
  const { page, leaflet, state, warnings } = loadPage();
  sendTrack(page, '0', WALK);
  const walk = plain(leaflet.drawn());
  for (const [why, argument] of MALFORMED) {
    page.OstrelShowField(FITTED);
    const warned = warnings.length;
    assert.doesNotThrow(() => page.OstrelShowField(argument), why);
    assert.deepStrictEqual(plain(leaflet.fieldDrawn()), [], `${why}: the last field is not left drawn`);
    assert.strictEqual(state().field.shown, false, why);
    assert.strictEqual(warnings.length, warned + 1, `${why}: one warning`);
    assert.ok(warnings[warned].length < 200, `${why}: the warning does not repeat the text`);
  }
  assert.strictEqual(state().field.refused, MALFORMED.length);
  assert.deepStrictEqual(plain(leaflet.drawn()), walk, 'the walk stays');

  page.OstrelShowField(FITTED);
  assert.strictEqual(state().field.shown, true);
  assert.strictEqual(leaflet.fieldDrawn().length, 8);
});

test('the page takes as many corners and removed fixes as the program sends, and no more', () => {
  // The program's bounds, read from the headers of its folders.
  const bound = (folder, name) => {
    const dir = path.join(PAGE_DIR, '..', 'src', folder);
    const pattern = new RegExp(`\\b${name}\\s*=\\s*(\\d+)`);
    const found = fs.readdirSync(dir).filter((f) => f.endsWith('.hpp'))
      .map((f) => fs.readFileSync(path.join(dir, f), 'utf8').match(pattern)).filter(Boolean);
    assert.strictEqual(found.length, 1, `${name} in src/${folder}`);
    return Number(found[0][1]);
  };
  assert.strictEqual(F.MOST_CORNERS, bound('field', 'kMostSides'));
  assert.strictEqual(F.MOST_REMOVED, bound('road', 'kMostRemovedMarks'));

  // The longest points the program writes ("%.6f" of each), at the bounds.
  const points = (n) => '[' + Array.from({ length: n }, (_, k) => `[${(k * 1e-6 - 89.999999).toFixed(6)},-179.999999]`) + ']';
  const text = json('true', points(F.MOST_CORNERS), points(F.MOST_REMOVED));
  const { page, state } = loadPage();
  page.OstrelShowField(text);
  const s = state().field;
  assert.strictEqual(s.refused, 0);
  assert.strictEqual(s.labels.length, F.MOST_CORNERS);
  assert.strictEqual(s.labels[F.MOST_CORNERS - 1], `J${F.MOST_CORNERS}`);
  assert.strictEqual(s.removedMarks, F.MOST_REMOVED);
});

test('the text is data: code, markup and prototype names in it do nothing', () => {
  let converted = false;
  const sly = { toString() { converted = true; return FITTED; }, valueOf() { converted = true; return FITTED; } };
  const hostile = [
    FITTED.replace('{', '{"__proto__":{"hacked":1},"constructor":{"prototype":{"hacked":1}},'),
    json('true', JSON.stringify(CORNERS), '[]').replace('"fitted"', '"toString":"globalThis.hacked=1","fitted"'),
    'globalThis.hacked=1', '</script><img src=x onerror="globalThis.hacked=1">', '(function(){globalThis.hacked=1})()',
  ];
  const { page, state } = loadPage();
  const globalsBefore = Object.keys(page).sort();
  page.OstrelShowField(sly);
  assert.strictEqual(converted, false, 'an argument that is not a text is never made one');
  for (const text of hostile) assert.doesNotThrow(() => page.OstrelShowField(text));
  // Keys beside the three are left alone: the field itself is drawn.
  page.OstrelShowField(hostile[0]);
  assert.strictEqual(state().field.fitted, true);
  assert.strictEqual(page.hacked, undefined);
  assert.strictEqual(Object.prototype.hacked, undefined);
  assert.deepStrictEqual(Object.keys(page).sort(), globalsBefore, 'no global was added');
});

test('a reset clears the field with the walk; a new field replaces the last', () => {
  const { page, leaflet, state } = importWith(FITTED);
  page.OstrelShowField('not json');
  page.OstrelShowField(FITTED);
  page.BDMap_Rst('1');
  assert.deepStrictEqual(plain(leaflet.drawn()), []);
  assert.deepStrictEqual(plain(leaflet.fieldDrawn()), []);
  assert.deepStrictEqual(state().field, { shown: false, fitted: false, labels: [], corners: [], removedMarks: 0,
                                          refused: 0, ...NOT_EDITED });

  // The next import's field alone, however many were shown before.
  sendTrack(page, '0', WALK);
  page.OstrelShowField(FITTED);
  const triangle = CORNERS.slice(0, 3);
  page.OstrelShowField(fieldText(true, triangle, []));
  assert.deepStrictEqual(kinds(leaflet.fieldDrawn()), ['polygon', 'polygon', 'circleMarker', 'circleMarker', 'circleMarker']);
  assert.deepStrictEqual(plain(leaflet.fieldDrawn()[1].latlngs), inDatum(triangle, 'WGS84'));
  assert.deepStrictEqual(state().field.labels, ['J1', 'J2', 'J3']);
});

test('another base map takes the field with the walk to its datum', () => {
  const { page, leaflet, state } = importWith(FITTED, { sources: TWO_SOURCES });
  const walkBefore = plain(leaflet.drawn());

  leaflet.switcher.pick(1);
  let s = state();
  assert.strictEqual(s.datum, 'GCJ02');
  const corners = inDatum(CORNERS, 'GCJ02');
  assert.deepStrictEqual(s.field.corners, corners);
  assert.deepStrictEqual(s.field.corners, s.points.slice(0, 4), 'the field moved as the walk did');
  let field = plain(leaflet.fieldDrawn());
  assert.deepStrictEqual(field[3].latlngs, corners, 'the outline is drawn again where GCJ-02 puts it');
  assert.deepStrictEqual(field.slice(4).map((m) => m.latlngs[0]), corners);
  assert.deepStrictEqual(field.slice(4).map((m) => m.tooltip.content), ['J1', 'J2', 'J3', 'J4']);
  assert.deepStrictEqual(field.slice(0, 2).map((l) => l.latlngs[0]), inDatum(REMOVED, 'GCJ02'));
  assert.notDeepStrictEqual(plain(leaflet.drawn()), walkBefore, 'the walk moved too');
  assert.ok(field.every((l) => l.options.pane === 'ostrelField'), 'still above the walk drawn again');

  leaflet.switcher.pick(0);
  s = state();
  assert.deepStrictEqual(s.field.corners, inDatum(CORNERS, 'WGS84'));
  field = plain(leaflet.fieldDrawn());
  assert.deepStrictEqual(field[3].latlngs, inDatum(CORNERS, 'WGS84'));

  // A field given while a GCJ-02 map is shown is drawn in GCJ-02 at once.
  const national = importWith(FITTED, { sources: { ...TWO_SOURCES, chosen: 'national' } });
  assert.deepStrictEqual(national.state().field.corners, corners);
  assert.deepStrictEqual(plain(national.leaflet.fieldDrawn()[3].latlngs), corners);
});

test('without Leaflet the field is still taken', () => {
  const { page, state } = loadPage({ leaflet: false });
  sendTrack(page, '0', WALK);
  assert.doesNotThrow(() => page.OstrelShowField(FITTED));
  assert.deepStrictEqual(state().field.labels, ['J1', 'J2', 'J3', 'J4']);
});
