// Editing the field on the map: what the page posts to the program for the
// mouse and the keys, read back by the program's own rules, and how it takes
// the program's answer. The page's own scripts run over a recording
// stand-in of Leaflet, on a clock the tests turn.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { PAGE_DIR, TWO_SOURCES, CONTAINER_RECT, loadPage, plain, sendTrack, dispatch } = require('./page_harness.js');

const D = require(path.join(PAGE_DIR, 'ostrel-datum.js'));
const E = require(path.join(PAGE_DIR, 'ostrel-edit.js'));

// The program's reader of these messages, as its sources state it.
const sourceText = (file) => fs.readFileSync(path.join(PAGE_DIR, '..', 'src', file), 'utf8');
const boundIn = (file, pattern) => {
  const found = sourceText(file).match(pattern);
  assert.ok(found, `${pattern} in src/${file}`);
  return found[1];
};
const READER = {
  prefix: boundIn('road/field_edit_message.hpp', /\bkFieldEditMessagePrefix\[\]\s*=\s*"([^"]*)"/),
  mostBytes: Number(boundIn('road/field_edit_message.hpp', /\bkMostEditMessageBytes\s*=\s*(\d+)/)),
  mostCorner: Number(boundIn('field/side_selection.hpp', /\bkMostSides\s*=\s*(\d+)/)),
  verbs: [...sourceText('road/field_edit_message.cpp').matchAll(/\{EditVerb::\w+,\s*"([a-z-]+)"\}/g)].map((m) => m[1]),
};
// The keys each verb takes besides verb and revision (KeysOf), all of them
// required.
const VERB_KEYS = {
  'preview-move': ['corner', 'at'], move: ['corner', 'at'],
  'preview-add': ['after', 'at'], add: ['after', 'at'],
  remove: ['corner'], 'leave-out': ['box'], context: ['corner', 'view'], undo: [], redo: [],
};

const onEarth = (lat, lon) => typeof lat === 'number' && typeof lon === 'number' && Number.isFinite(lat) &&
  Number.isFinite(lon) && Math.abs(lat) <= 90 && Math.abs(lon) <= 180;

// A message as ReadEditMessage reads it: the parsed object when the program
// takes it, else the assertion says why not.
function readAsProgram(text) {
  const why = (reason) => `${reason}: ${text}`;
  assert.strictEqual(typeof text, 'string');
  assert.ok(Buffer.byteLength(text, 'utf8') <= READER.mostBytes, why('too long'));
  assert.ok(text.startsWith(READER.prefix), why('no prefix'));
  const body = text.slice(READER.prefix.length);
  const message = JSON.parse(body);
  assert.ok(message && typeof message === 'object' && !Array.isArray(message), why('not a JSON object'));
  assert.ok(READER.verbs.includes(message.verb), why('unknown verb'));
  const keys = VERB_KEYS[message.verb];
  assert.deepStrictEqual(Object.keys(message).sort(), ['verb', 'revision', ...keys].sort(), why('its keys'));
  // Whole numbers as JSON writes them: no point, no exponent.
  const token = (key) => (body.match(new RegExp(`"${key}":([^,}\\]]*)`)) || [])[1];
  assert.match(token('revision'), /^\d+$/, why('revision'));
  for (const key of ['corner', 'after'].filter((k) => keys.includes(k))) {
    assert.match(token(key), /^-?\d+$/, why(key));
    const least = message.verb === 'context' ? -1 : 0;
    assert.ok(message[key] >= least && message[key] <= READER.mostCorner, why(`${key} out of range`));
  }
  if (keys.includes('at')) {
    assert.ok(Array.isArray(message.at) && message.at.length === 2 && onEarth(...message.at), why('position'));
  }
  for (const key of ['box', 'view'].filter((k) => keys.includes(k))) {
    const b = message[key];
    assert.ok(Array.isArray(b) && b.length === 4 && onEarth(b[0], b[1]) && onEarth(b[2], b[3]), why(key));
    assert.ok(b[0] <= b[2] && b[1] <= b[3], why(`${key} the wrong way round`));
  }
  return message;
}

// The walk and the field of field.test.js: BD-09, J1 north-west, clockwise.
const WALK = [['30.527221', '114.320906'], ['30.527221', '114.321950'], ['30.526323', '114.321950'],
              ['30.526323', '114.320906'], ['30.527221', '114.320906']];
const CORNERS = [[30.527221, 114.320906], [30.527221, 114.32195], [30.526323, 114.32195], [30.526323, 114.320906]];
const WGS84_CORNERS = D.pointsFromMapDatum(CORNERS, 'WGS84');
const NATIONAL = { ...TWO_SOURCES, chosen: 'national' };
const REVISION = 3;

const fieldJson = (keys = {}) =>
  JSON.stringify({ fitted: true, corners: CORNERS, removed: [], editable: true, revision: REVISION, ...keys });
const halfway = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
const pointOf = (latlng) => [latlng.lat, latlng.lng];

// A page with the walk and an editable field drawn. posted() gives what it
// posted since the last look, each message read by the program's rules.
function editPage({ sources, field = {}, animationFrames } = {}) {
  const messages = [];
  const loaded = loadPage({ sources, messages, animationFrames });
  sendTrack(loaded.page, '0', WALK);
  loaded.page.OstrelShowField(fieldJson(field));
  let seen = 0;
  loaded.posted = () => {
    const fresh = messages.slice(seen).filter((m) => !m.startsWith('base-map:'));
    seen = messages.length;
    return fresh.map(readAsProgram);
  };
  loaded.key = (properties) => dispatch(loaded.elements.map, 'keydown', properties);
  loaded.select = (k) => loaded.leaflet.cornerHandles()[k].fire('click');
  return loaded;
}

// Where the page's datum function takes a drop point to WGS-84, checked by
// the forward shift landing back on it.
function assertWgs84Of(at, shown, datum) {
  if (datum === 'WGS84') {
    assert.deepStrictEqual(at, shown);
    return;
  }
  assert.deepStrictEqual(at, D.nationalToWgs84(shown[0], shown[1]));
  const back = D.shiftToNationalDatum(at[0], at[1]);
  assert.ok(Math.abs(back[0] - shown[0]) < 1e-8 && Math.abs(back[1] - shown[1]) < 1e-8, 'back where it was shown');
  assert.ok(Math.abs(at[1] - shown[1]) > 1e-3, 'a GCJ-02 position is not sent as it is shown');
}

// A box sent for one drawn on the screen: it holds each of the drawn box's
// corners taken to WGS-84, and is no larger than they need.
function assertBoxHolds(box, southWest, northEast, datum, why) {
  const corners = [[southWest[0], southWest[1]], [southWest[0], northEast[1]], [northEast[0], southWest[1]],
                   [northEast[0], northEast[1]]].map((p) => (datum === 'GCJ02' ? D.nationalToWgs84(...p) : p));
  const latitudes = corners.map((c) => c[0]), longitudes = corners.map((c) => c[1]);
  assert.deepStrictEqual(box, [Math.min(...latitudes), Math.min(...longitudes), Math.max(...latitudes),
                               Math.max(...longitudes)], why);
}

for (const [datum, sources] of [['WGS84', undefined], ['GCJ02', NATIONAL]]) {
  test(`a dragged corner: at most one preview a frame, then its drop, WGS-84 from ${datum} tiles`, () => {
    const { leaflet, clock, posted, state } = editPage({ sources });
    const handle = leaflet.cornerHandles()[1];
    const start = pointOf(handle.getLatLng());
    const path = [1, 2, 3, 4, 5].map((i) => [start[0] + i * 1e-5, start[1] - i * 2e-5]);
    const during = [];
    leaflet.drag(handle, path, (i) => {
      during.push(state().field.dragging);
      // Three moves in the first frame, one in the second, one left when the
      // mouse is let go.
      if (i === 2 || i === 3) clock.frame();
    });
    assert.deepStrictEqual(during, [true, true, true, true, true]);
    const sent = posted();
    assert.deepStrictEqual(sent.map((m) => [m.verb, m.revision, m.corner]),
                           [['preview-move', REVISION, 1], ['preview-move', REVISION, 1], ['move', REVISION, 1]]);
    [path[2], path[3], path[4]].forEach((shown, k) => assertWgs84Of(sent[k].at, shown, datum));

    // The last move's preview went with the drop: nothing comes after it.
    assert.strictEqual(clock.pendingFrames(), 0);
    clock.frame();
    assert.deepStrictEqual(posted(), []);
    const s = state().field;
    assert.strictEqual(s.dragging, false);
    assert.strictEqual(s.selected, 1, 'the corner dragged is the one selected');
    // Until the program answers, the field shows the corner where it was let go.
    assert.deepStrictEqual(plain(leaflet.fieldDrawn().find((l) => l.kind === 'polygon').latlngs[1]), path[4]);
  });
}

test('a side\'s middle dragged out: previews and the drop add a corner after the side\'s first', () => {
  const { page, leaflet, clock, posted, state } = editPage();
  const handle = leaflet.sideHandles()[2];
  const corners = state().field.corners;
  assert.deepStrictEqual(pointOf(handle.getLatLng()), halfway(corners[2], corners[3]));
  const to = [corners[2][0] - 2e-4, (corners[2][1] + corners[3][1]) / 2];
  leaflet.drag(handle, [to], () => {
    const outline = plain(leaflet.fieldDrawn().find((l) => l.kind === 'polygon').latlngs);
    assert.deepStrictEqual(outline, [...corners.slice(0, 3), to, corners[3]], 'the new corner between J3 and J4');
    clock.frame();
  });
  assert.deepStrictEqual(posted(), [{ verb: 'preview-add', revision: REVISION, after: 2, at: to },
                                    { verb: 'add', revision: REVISION, after: 2, at: to }]);

  // The answer draws the new corner, J4, selected.
  page.OstrelShowField(fieldJson({ revision: REVISION + 1, corners: [...CORNERS.slice(0, 3), [30.5262, 114.3214], CORNERS[3]] }));
  assert.strictEqual(state().field.selected, 3);
  assert.ok(leaflet.cornerHandles()[3].getElement().classList.contains('ostrel-selected'));
  assert.strictEqual(leaflet.cornerHandles().filter((h) => h.getElement().classList.contains('ostrel-selected')).length, 1);
});

const ctrl = (key, more = {}) => ({ key, ctrlKey: true, ...more });
const KEYS = [
  // why, the corner selected first (by its handle) or -1, the keys, the
  // messages, the corner selected after, whether the last key was the field's
  ['Delete removes the selected corner', 2, [{ key: 'Delete' }],
   [{ verb: 'remove', revision: REVISION, corner: 2 }], -1, true],
  ['Backspace does as Delete', 0, [{ key: 'Backspace' }], [{ verb: 'remove', revision: REVISION, corner: 0 }], -1, true],
  ['Delete with nothing selected is not the field\'s', -1, [{ key: 'Delete' }], [], -1, false],
  ['Shift+Delete is not the field\'s', 2, [{ key: 'Delete', shiftKey: true }], [], 2, false],
  ['Insert adds a corner halfway along the side after the selected one', 1, [{ key: 'Insert' }],
   [{ verb: 'add', revision: REVISION, after: 1, at: halfway(WGS84_CORNERS[1], WGS84_CORNERS[2]) }], 2, true],
  ['Insert at the last corner takes the side back to J1', 3, [{ key: 'Insert' }],
   [{ verb: 'add', revision: REVISION, after: 3, at: halfway(WGS84_CORNERS[3], WGS84_CORNERS[0]) }], 4, true],
  ['Insert with nothing selected', -1, [{ key: 'Insert' }], [], -1, false],
  ['Escape lets the selection go', 1, [{ key: 'Escape' }], [], -1, true],
  ['Escape with nothing selected is left to the map', -1, [{ key: 'Escape' }], [], -1, false],
  ['J selects J1 first', -1, [{ key: 'j' }], [], 0, true],
  ['J steps to the next corner', 1, [{ key: 'j' }], [], 2, true],
  ['J past the last corner comes back to J1', 3, [{ key: 'j' }], [], 0, true],
  ['Shift+J steps back, past J1 to the last', 0, [{ key: 'J', shiftKey: true }], [], 3, true],
  ['Shift+J with nothing selected selects J1', -1, [{ key: 'J', shiftKey: true }], [], 0, true],
  ['J by its place on a keyboard without Latin letters', -1, [{ key: 'о', code: 'KeyJ' }], [], 0, true],
  ['Alt+J is the window\'s', -1, [{ key: 'j', altKey: true }], [], -1, false],
  ['Ctrl+Z undoes', -1, [ctrl('z')], [{ verb: 'undo', revision: REVISION }], -1, true],
  ['Ctrl+Shift+Z redoes', 1, [ctrl('Z', { shiftKey: true })], [{ verb: 'redo', revision: REVISION }], 1, true],
  ['Ctrl+Y redoes', -1, [ctrl('y')], [{ verb: 'redo', revision: REVISION }], -1, true],
  ['Ctrl+Shift+Y is nothing', -1, [ctrl('Y', { shiftKey: true })], [], -1, false],
  ['an arrow alone pans the map', 1, [{ key: 'ArrowUp' }], [], 1, false],
  ['Ctrl+Arrow with nothing selected', -1, [ctrl('ArrowUp')], [], -1, false],
  ['keys while an input method composes are its own', 1, [{ key: 'Delete', isComposing: true }], [], 1, false],
];

test('the keys: what each posts and selects, and which the map keeps', () => {
  for (const [why, first, keys, messages, selected, taken] of KEYS) {
    const { key, select, posted, state } = editPage();
    if (first >= 0) select(first);
    let last = null;
    for (const k of keys) last = key(k);
    assert.deepStrictEqual(posted(), messages, why);
    assert.strictEqual(state().field.selected, selected, why);
    assert.strictEqual(last.defaultPrevented, taken, why);
  }
});

// The distance and the azimuth from a to b on the WGS-84 ellipsoid
// (Vincenty's inverse formula), independent of the page's way of moving a
// point by metres.
function geodesic([lat1, lon1], [lat2, lon2]) {
  const a = 6378137, f = 1 / 298.257223563, b = a * (1 - f);
  const rad = Math.PI / 180;
  const L = (lon2 - lon1) * rad;
  const U1 = Math.atan((1 - f) * Math.tan(lat1 * rad)), U2 = Math.atan((1 - f) * Math.tan(lat2 * rad));
  const sinU1 = Math.sin(U1), cosU1 = Math.cos(U1), sinU2 = Math.sin(U2), cosU2 = Math.cos(U2);
  let lambda = L, sinSigma, cosSigma, sigma, cosSqAlpha, cos2SigmaM, sinLambda, cosLambda;
  for (let i = 0; i < 100; ++i) {
    sinLambda = Math.sin(lambda);
    cosLambda = Math.cos(lambda);
    sinSigma = Math.hypot(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = Math.atan2(sinSigma, cosSigma);
    const sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cosSqAlpha = 1 - sinAlpha * sinAlpha;
    cos2SigmaM = cosSqAlpha ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
    const C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
    const before = lambda;
    lambda = L + (1 - C) * f * sinAlpha *
      (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    if (Math.abs(lambda - before) < 1e-14) break;
  }
  const uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
  const B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
  const dSigma = B * sinSigma * (cos2SigmaM + B / 4 * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
    B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
  const azimuth = Math.atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda) / rad;
  return { metres: b * A * (sigma - dSigma), azimuth: (azimuth + 360) % 360 };
}

const NUDGES = [
  // the arrow, Shift held, metres, azimuth (degrees), tiles
  ['ArrowUp', false, 1, 0, 'WGS84'],
  ['ArrowRight', false, 1, 90, 'WGS84'],
  ['ArrowDown', false, 1, 180, 'WGS84'],
  ['ArrowLeft', false, 1, 270, 'WGS84'],
  ['ArrowUp', true, 0.1, 0, 'WGS84'],
  ['ArrowRight', true, 0.1, 90, 'WGS84'],
  ['ArrowDown', true, 0.1, 180, 'WGS84'],
  ['ArrowLeft', true, 0.1, 270, 'WGS84'],
  // From the WGS-84 corner, not from where GCJ-02 tiles show it.
  ['ArrowRight', false, 1, 90, 'GCJ02'],
];

test('Ctrl+Arrow moves the selected corner 1 m, Ctrl+Shift+Arrow 0.1 m, measured on the ellipsoid', () => {
  for (const [arrow, shiftKey, metres, azimuth, datum] of NUDGES) {
    const why = `${shiftKey ? 'Ctrl+Shift+' : 'Ctrl+'}${arrow} on ${datum} tiles`;
    const { key, select, posted } = editPage({ sources: datum === 'GCJ02' ? NATIONAL : undefined });
    select(2);
    assert.strictEqual(key(ctrl(arrow, { shiftKey })).defaultPrevented, true, why);
    const sent = posted();
    assert.deepStrictEqual(sent.map((m) => [m.verb, m.revision, m.corner]), [['move', REVISION, 2]], why);
    const line = geodesic(WGS84_CORNERS[2], sent[0].at);
    assert.ok(Math.abs(line.metres - metres) < 1e-3, `${why}: ${line.metres} m`);
    assert.ok(Math.abs(line.azimuth - azimuth) < 1e-3, `${why}: azimuth ${line.azimuth}`);
  }

  // The program's own WGS-84 corners, where it gives them, are where a nudge
  // starts: the BD-09 corners are good to centimetres only.
  const exact = WGS84_CORNERS.map(([lat, lon]) => [lat + 3e-7, lon - 2e-7]);
  for (const datum of ['WGS84', 'GCJ02']) {
    const { key, select, posted } = editPage({ sources: datum === 'GCJ02' ? NATIONAL : undefined,
                                               field: { cornersWgs84: exact } });
    select(1);
    key(ctrl('ArrowUp', { shiftKey: true }));
    const line = geodesic(exact[1], posted()[0].at);
    assert.ok(Math.abs(line.metres - 0.1) < 1e-4 && Math.abs(line.azimuth) < 1e-2, `${datum}: ${line.metres} m`);
  }
});

test('the right click asks for the program\'s menu: the corner under it or the selected, and the view', () => {
  const CASES = [
    // why, tiles, corner selected first, where: a corner's handle, a side's, or the map; the corner sent
    ['on a corner, which it selects', undefined, -1, 'corner 2', 2],
    ['on the map, with a corner selected', undefined, 1, 'map', 1],
    ['on the map, nothing selected', undefined, -1, 'map', -1],
    ['on a side\'s middle', undefined, 3, 'side 0', 3],
    ['on GCJ-02 tiles', NATIONAL, -1, 'corner 0', 0],
  ];
  for (const [why, sources, first, where, corner] of CASES) {
    const { leaflet, elements, select, posted, state } = editPage({ sources });
    if (first >= 0) select(first);
    const [what, k] = where.split(' ');
    const target = what === 'map' ? elements.map
      : (what === 'corner' ? leaflet.cornerHandles() : leaflet.sideHandles())[Number(k)].getElement();
    const event = dispatch(target, 'contextmenu');
    assert.strictEqual(event.defaultPrevented, false, `${why}: the engine's own request goes on`);
    const sent = posted();
    assert.deepStrictEqual(sent.map((m) => [m.verb, m.revision, m.corner]), [['context', REVISION, corner]], why);
    assert.strictEqual(state().field.selected, corner, why);
    const bounds = leaflet.map.getBounds();
    const sw = pointOf(bounds.getSouthWest()), ne = pointOf(bounds.getNorthEast());
    assertBoxHolds(sent[0].view, sw, ne, sources ? 'GCJ02' : 'WGS84', `${why}: the view`);
  }
});

test('the menu asked for with the whole Earth in view names a view the program reads', () => {
  for (const sources of [undefined, NATIONAL]) {
    const { leaflet, elements, posted } = editPage({ sources });
    // A view wider than the world and taller than its poles, as a map
    // zoomed out shows repeated copies of it.
    leaflet.map.pixelsPerDegree = 0.5;
    dispatch(elements.map, 'contextmenu');
    const [sent] = posted();
    assert.deepStrictEqual(sent.view, [-90, -180, 90, 180]);
  }
});

// A Shift-drag on the map from one container pixel to another, through the
// middle.
function shiftDrag({ elements, document, leaflet }, from, to, { target = elements.map, between = () => {} } = {}) {
  const client = ([x, y]) => ({ clientX: x + CONTAINER_RECT.left, clientY: y + CONTAINER_RECT.top });
  const down = dispatch(target, 'mousedown', { shiftKey: true, ...client(from) });
  dispatch(document, 'mousemove', { shiftKey: true, ...client(halfway(from, to)) });
  dispatch(document, 'mousemove', { shiftKey: true, ...client(to) });
  between();
  dispatch(document, 'mouseup', { shiftKey: true, ...client(to) });
  return down;
}

test('Shift and a drag leave out the fixes in a box, sent in WGS-84, the map not panned meanwhile', () => {
  const BOXES = [
    // why, tiles, from, to (container pixels)
    ['down and right', undefined, [100, 100], [300, 250]],
    ['up and left', undefined, [300, 250], [100, 100]],
    ['on GCJ-02 tiles', NATIONAL, [300, 100], [100, 250]],
    // A box of no height: its two corners are shifted by different amounts.
    ['flat, on GCJ-02 tiles', NATIONAL, [100, 200], [500, 200]],
    ['tall and thin, on GCJ-02 tiles', NATIONAL, [200, 100], [200, 500]],
  ];
  for (const [why, sources, from, to] of BOXES) {
    const loaded = editPage({ sources });
    const { leaflet, posted } = loaded;
    const map = leaflet.map;
    let rectangle = null;
    const down = shiftDrag(loaded, from, to, { between: () => {
      assert.strictEqual(map.dragging.enabled(), false, `${why}: no panning during the box`);
      rectangle = map.layers.find((l) => l.kind === 'rectangle');
    } });
    assert.strictEqual(down.defaultPrevented, true, `${why}: no text selected on the way`);
    assert.ok(rectangle, `${why}: the box is drawn`);
    assert.ok(!map.layers.includes(rectangle), `${why}: and taken away`);
    assert.strictEqual(map.dragging.enabled(), true, `${why}: panning again after`);
    assert.deepStrictEqual(plain(leaflet.log.filter((e) => e.call === 'dragging').map((e) => e.on)), [false, true]);

    const sent = posted();
    assert.deepStrictEqual(sent.map((m) => [m.verb, m.revision]), [['leave-out', REVISION]], why);
    const [a, b] = [from, to].map(([x, y]) => pointOf(map.containerPointToLatLng({ x, y })));
    assertBoxHolds(sent[0].box, [Math.min(a[0], b[0]), Math.min(a[1], b[1])], [Math.max(a[0], b[0]), Math.max(a[1], b[1])],
                   sources ? 'GCJ02' : 'WGS84', `${why}: the box`);
  }
});

test('what Shift and the mouse do that is no box sends nothing', () => {
  const CASES = [
    // why, the moves, where it starts
    ['a Shift-click', [200, 200], 'map'],
    ['a move under the least a box is', [202, 198], 'map'],
    ['a drag from a corner\'s handle is the handle\'s', [300, 300], 'handle'],
  ];
  for (const [why, to, where] of CASES) {
    const loaded = editPage();
    const { leaflet, posted } = loaded;
    const target = where === 'map' ? loaded.elements.map : leaflet.cornerHandles()[0].getElement();
    shiftDrag(loaded, [200, 200], to, { target });
    assert.deepStrictEqual(posted(), [], why);
    assert.strictEqual(leaflet.map.dragging.enabled(), true, why);
    assert.ok(!leaflet.map.layers.some((l) => l.kind === 'rectangle'), why);
  }

  // Escape while the box is drawn lets it go: the mouse let go later sends nothing.
  const loaded = editPage();
  const { leaflet, posted, key } = loaded;
  shiftDrag(loaded, [100, 100], [300, 300], { between: () => assert.strictEqual(key({ key: 'Escape' }).defaultPrevented, true) });
  assert.deepStrictEqual(posted(), []);
  assert.strictEqual(leaflet.map.dragging.enabled(), true);
  assert.ok(!leaflet.map.layers.some((l) => l.kind === 'rectangle'));
});

test('one change at a time: after one is sent, others wait for the answer or for the wait to run out', () => {
  const { page, leaflet, clock, key, select, posted, state } = editPage();
  select(0);
  // A held key's repeats: one move goes, the rest are dropped, not queued.
  for (let i = 0; i < 5; ++i) key(ctrl('ArrowUp'));
  clock.advance(E.ANSWER_WAIT_MS - 1);
  key(ctrl('ArrowUp'));
  key({ key: 'Delete' });
  key(ctrl('z'));
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.revision]), [['move', REVISION]]);

  // The answer lets the next one go, on the field answered.
  page.OstrelShowField(fieldJson({ revision: REVISION + 1 }));
  key(ctrl('ArrowUp'));
  key(ctrl('ArrowUp'));
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.revision]), [['move', REVISION + 1]]);

  // No answer: a drag meanwhile previews nothing, and its drop, not sent,
  // puts the handle back where the field has it.
  const handle = leaflet.cornerHandles()[1];
  const given = pointOf(handle.getLatLng());
  leaflet.drag(handle, [[given[0] + 1e-4, given[1]]], () => clock.frame());
  assert.deepStrictEqual(posted(), []);
  assert.deepStrictEqual(plain(state().field.cornerPixels[1]), pixelAt(leaflet, given));

  // The wait runs out: the field given is drawn again, and the next change goes.
  const dropped = leaflet.cornerHandles()[0];
  clock.advance(E.ANSWER_WAIT_MS);
  assert.notStrictEqual(leaflet.cornerHandles()[0], dropped, 'drawn again');
  assert.deepStrictEqual(state().field.cornerPixels, state().field.corners.map((c) => pixelAt(leaflet, c)));
  key({ key: 'Delete' });
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.revision, m.corner]), [['remove', REVISION + 1, 1]],
                         'the corner dragged last is the one selected');
});

test('the wait running out during a drag: the field given is drawn when the drag ends', () => {
  const { leaflet, clock, posted, state } = editPage();
  const given = state().field.cornerPixels;
  const first = leaflet.cornerHandles()[0];
  leaflet.drag(first, [[pointOf(first.getLatLng())[0] + 1e-4, pointOf(first.getLatLng())[1]]]);
  assert.deepStrictEqual(posted().map((m) => m.verb), ['move']);
  assert.notDeepStrictEqual(state().field.cornerPixels[0], given[0], 'shown where it was let go');

  // No answer to it: another corner held for longer than the wait.
  const second = leaflet.cornerHandles()[2];
  const start = pointOf(second.getLatLng());
  const path = [[start[0], start[1] + 1e-4], [start[0], start[1] + 2e-4]];
  leaflet.drag(second, path, (i) => {
    if (i === 0) clock.advance(E.ANSWER_WAIT_MS);
    assert.strictEqual(leaflet.cornerHandles()[2], second, 'the handle held is not replaced');
    clock.frame();
  });
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.corner, m.at]),
                         [['preview-move', 2, path[1]], ['move', 2, path[1]]]);
  assert.strictEqual(state().field.dragging, false);
  assert.deepStrictEqual(state().field.cornerPixels, given, 'the unanswered drop is not left shown');
});

// The viewport pixel of a position in the harness: its container pixel and
// the container's place.
function pixelAt(leaflet, p) {
  const { clientX, clientY } = leaflet.pixelOf(p);
  return [Math.round(clientX), Math.round(clientY)];
}

test('messages name the field drawn; one given during a drag is drawn when the drag ends', () => {
  const { page, leaflet, clock, posted, state, key, select } = editPage({ field: { revision: 7 } });
  select(1);
  key({ key: 'Delete' });
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.revision]), [['remove', 7]]);
  page.OstrelShowField(fieldJson({ revision: 8 }));
  key(ctrl('z'));
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.revision]), [['undo', 8]]);
  page.OstrelShowField(fieldJson({ revision: 9 }));

  // The program's own news mid-drag: a field of three corners.
  const triangle = CORNERS.slice(0, 3).map(([a, b]) => [a + 1e-4, b]);
  const handle = leaflet.cornerHandles()[0];
  const handles = leaflet.cornerHandles();
  const start = pointOf(handle.getLatLng());
  const path = [[start[0] + 1e-5, start[1]], [start[0] + 2e-5, start[1]], [start[0] + 3e-5, start[1]]];
  leaflet.drag(handle, path, (i) => {
    if (i === 0) page.OstrelShowField(fieldJson({ revision: 10, corners: triangle }));
    const s = state().field;
    assert.strictEqual(s.revision, 10, 'the field given is reported at once');
    assert.strictEqual(s.dragging, true);
    assert.deepStrictEqual(leaflet.cornerHandles(), handles, 'its handles wait for the drag\'s end');
    assert.strictEqual(s.cornerPixels.length, 4);
    clock.frame();
  });
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.revision]),
                         [['preview-move', 9], ['preview-move', 9], ['preview-move', 9], ['move', 9]],
                         'the drag was of the field drawn when it began');
  const s = state().field;
  assert.strictEqual(leaflet.cornerHandles().length, 3, 'the field given is drawn now');
  assert.deepStrictEqual(s.cornerPixels, s.corners.map((c) => pixelAt(leaflet, c)));
  key(ctrl('z'));
  assert.deepStrictEqual(posted(), [], 'the drop awaits its answer');
  page.OstrelShowField(fieldJson({ revision: 11, corners: triangle }));
  key(ctrl('z'));
  assert.deepStrictEqual(posted().map((m) => [m.verb, m.revision]), [['undo', 11]]);
});

test('the field\'s editing keys in the state: handles\' pixels, selection, what the program gave', () => {
  const { page, leaflet, state, select } = editPage({ field: { revision: 12, byHand: true } });
  select(3);
  const s = state().field;
  assert.strictEqual(s.editable, true);
  assert.strictEqual(s.revision, 12);
  assert.strictEqual(s.byHand, true);
  assert.strictEqual(s.selected, 3);
  assert.strictEqual(s.dragging, false);
  // Viewport pixels: where the map has each handle, moved by the container's place.
  assert.deepStrictEqual(s.cornerPixels, s.corners.map((c) => pixelAt(leaflet, c)));
  assert.deepStrictEqual(s.sidePixels, s.corners.map((c, k) => pixelAt(leaflet, halfway(c, s.corners[(k + 1) % 4]))));
  assert.deepStrictEqual(s.cornerPixels[0], [Math.round((s.corners[0][1] - 114.32) * 1e5 + 400 + CONTAINER_RECT.left),
                                             Math.round((30.53 - s.corners[0][0]) * 1e5 + 300 + CONTAINER_RECT.top)]);

  // A field that leaves the selected corner out leaves no corner selected.
  page.OstrelShowField(fieldJson({ revision: 13, corners: CORNERS.slice(0, 3) }));
  assert.strictEqual(state().field.selected, -1);
  assert.strictEqual(state().field.byHand, false, 'absent: not by hand');
});

test('the fixes left out by hand are drawn as grey rings apart from the cleaning\'s, and take no mouse', () => {
  const removed = [[30.5268, 114.33]];
  const excluded = [[30.5265, 114.3212], [30.5266, 114.3213]];
  const { leaflet, state } = editPage({ field: { removed, excluded } });
  const marks = plain(leaflet.fieldDrawn().filter((l) => l.kind === 'circleMarker'));
  assert.strictEqual(marks.length, 3, 'the corners of an editable field are handles, not marks');
  assert.deepStrictEqual(marks.map((m) => m.latlngs[0]), D.pointsFromMapDatum([...removed, ...excluded], 'WGS84'));
  const [cleaning, byHand] = [marks[0].options, marks[1].options];
  assert.deepStrictEqual(marks[2].options, byHand);
  assert.notDeepStrictEqual(byHand, cleaning);
  assert.ok(byHand.color !== cleaning.color && byHand.fillColor !== cleaning.fillColor, 'told apart at a glance');
  for (const colour of [byHand.color, byHand.fillColor]) {
    const [r, g, b] = colour.match(/[0-9a-f]{2}/gi).map((h) => parseInt(h, 16));
    assert.ok(r === g && g === b, `grey: ${colour}`);
  }
  assert.strictEqual(byHand.interactive, false);
  assert.strictEqual(state().field.excludedMarks, 2);
  assert.strictEqual(state().field.removedMarks, 1);
});

test('a field the program does not let be edited has no handles, and its keys are the map\'s', () => {
  const FIELDS = [
    ['editable false', { editable: false }],
    ['editable absent', { editable: undefined }],
    ['a walk that is no field', { fitted: false, corners: [], editable: false }],
  ];
  for (const [why, keys] of FIELDS) {
    const { leaflet, key, posted, state, elements } = editPage({ field: keys });
    assert.deepStrictEqual(leaflet.cornerHandles(), [], why);
    assert.deepStrictEqual(leaflet.sideHandles(), [], why);
    const s = state().field;
    assert.deepStrictEqual([s.editable, s.cornerPixels, s.sidePixels, s.selected], [false, [], [], -1], why);
    for (const k of [{ key: 'j' }, { key: 'Delete' }, { key: 'Insert' }, { key: 'Escape' }, ctrl('ArrowUp'),
                     ctrl('ArrowLeft', { shiftKey: true })]) {
      assert.strictEqual(key(k).defaultPrevented, false, `${why}: ${JSON.stringify(k)}`);
    }
    assert.deepStrictEqual(posted(), [], why);
    assert.strictEqual(state().field.selected, -1, why);
    // Undo stays the program's: fixes left out of a walk are taken back so.
    key(ctrl('z'));
    assert.deepStrictEqual(posted().map((m) => m.verb), ['undo'], why);
    dispatch(elements.map, 'contextmenu');
    assert.deepStrictEqual(posted().map((m) => [m.verb, m.corner]), [['context', -1]], why);
  }
});

test('the optional keys are taken as given, or the whole call is refused', () => {
  const TAKEN = [
    // why, keys, the state's editable, revision, byHand, excludedMarks
    ['none of them', { editable: undefined, revision: undefined }, [false, 0, false, 0]],
    ['revision 0', { revision: 0 }, [true, 0, false, 0]],
    ['revision -0, as JSON may write it', { revision: '-0' }, [true, 0, false, 0]],
    ['the largest revision a page number holds exactly', { revision: Number.MAX_SAFE_INTEGER },
     [true, Number.MAX_SAFE_INTEGER, false, 0]],
    ['excluded empty', { excluded: [] }, [true, REVISION, false, 0]],
  ];
  for (const [why, keys, [editable, revision, byHand, excludedMarks]] of TAKEN) {
    const { page, state } = editPage();
    page.OstrelShowField(fieldJson(keys).replace('"revision":"-0"', '"revision":-0'));
    const s = state().field;
    assert.deepStrictEqual([s.shown, s.refused, s.editable, s.revision, s.byHand, s.excludedMarks],
                           [true, 0, editable, revision, byHand, excludedMarks], why);
  }

  const REFUSED = [
    ['revision -1', { revision: -1 }],
    ['revision 1.5', { revision: 1.5 }],
    ['revision as text', { revision: '3' }],
    ['revision null', { revision: null }],
    ['revision past what a page number holds exactly', { revision: 2 ** 53 }],
    ['revision 1e999', { revision: 'INF' }],
    ['editable as text', { editable: 'yes' }],
    ['editable as a number', { editable: 1 }],
    ['editable, a field not fitted', { fitted: false, corners: [], editable: true }],
    ['byHand as text', { byHand: 'no' }],
    ['excluded with a point as texts', { excluded: [['30.5', '114.3']] }],
    ['excluded with a point off the Earth', { excluded: [[30.5, 181]] }],
    ['excluded with a point of one number', { excluded: [[30.5]] }],
    ['excluded as an object', { excluded: { 0: [30.5, 114.3] } }],
    ['excluded null', { excluded: null }],
    ['cornersWgs84 one short', { cornersWgs84: WGS84_CORNERS.slice(1) }],
    ['cornersWgs84 with a point off the Earth', { cornersWgs84: [[91, 114.3], ...WGS84_CORNERS.slice(1)] }],
  ];
  const { page, leaflet, state, key, posted } = editPage();
  for (const [why, keys] of REFUSED) {
    page.OstrelShowField(fieldJson());
    page.OstrelShowField(fieldJson(keys).replace('"revision":"INF"', '"revision":1e999'));
    const s = state().field;
    assert.deepStrictEqual([s.shown, s.editable, s.revision, s.cornerPixels, s.labels], [false, false, 0, [], []], why);
    assert.deepStrictEqual(plain(leaflet.fieldDrawn()), [], `${why}: nothing drawn`);
    assert.strictEqual(key({ key: 'j' }).defaultPrevented, false, why);
  }
  assert.strictEqual(state().field.refused, REFUSED.length);
  assert.deepStrictEqual(posted(), []);
});

test('the page\'s bounds are the program\'s, and it never posts a message the program would refuse', () => {
  assert.deepStrictEqual(Object.keys(VERB_KEYS).sort(), [...READER.verbs].sort(), 'the verbs the reader knows');
  assert.strictEqual(E.MESSAGE_PREFIX, READER.prefix);
  assert.strictEqual(E.MOST_MESSAGE_BYTES, READER.mostBytes);

  // Over the bound: not sent, and nothing waits for an answer to it.
  const posted = [];
  const session = E.create({ post: (t) => posted.push(t), setTimer: () => 1, clearTimer() {}, waitOver() {} });
  const long = { corner: 0, at: [30.5, 114.3], padding: 'x'.repeat(READER.mostBytes) };
  assert.strictEqual(session.commit('move', 0, long), false);
  assert.strictEqual(session.isWaiting(), false);
  assert.strictEqual(session.tell('context', 0, long), false);
  session.preview('preview-move', 0, long);
  assert.deepStrictEqual(posted, []);

  // The longest numbers a message of the page holds, far under the bound.
  const widest = E.messageText('context', Number.MAX_SAFE_INTEGER,
                               { corner: READER.mostCorner, view: [-89.12345678901234, -179.12345678901234,
                                                                   89.12345678901234, 179.12345678901234] });
  readAsProgram(widest);
  assert.ok(widest.length * 8 < READER.mostBytes);
});
