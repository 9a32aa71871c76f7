// The three functions the program calls, run as the page's own scripts over a
// recording stand-in of Leaflet.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { PAGE_DIR, TWO_SOURCES, loadPage, plain, sendTrack } = require('./page_harness.js');

const D = require(path.join(PAGE_DIR, 'ostrel-datum.js'));

// Three corners of a small field near Wuhan, as the program sends them.
const FIELD = [['30.526323', '114.320906'], ['30.527221', '114.320906'], ['30.527221', '114.321950']];

test('a field measurement is drawn as its outline, start and end marked, view fitted', () => {
  const { page, leaflet, state } = loadPage();
  sendTrack(page, '0', FIELD);

  const s = state();
  assert.strictEqual(s.mode, '0');
  assert.strictEqual(s.drawn, true);
  assert.strictEqual(s.datum, 'WGS84');
  assert.deepStrictEqual(s.received, FIELD.map(([a, b]) => [Number(a), Number(b)]));
  const expected = FIELD.map(([a, b]) => D.fromMapDatum(Number(a), Number(b), 'WGS84'));
  assert.deepStrictEqual(s.points, expected);

  const drawn = plain(leaflet.drawn());
  assert.deepStrictEqual(drawn.map((l) => l.kind), ['polygon', 'circleMarker', 'circleMarker']);
  assert.deepStrictEqual(drawn[0].latlngs, expected);
  assert.deepStrictEqual(drawn[1].latlngs, [expected[2]], 'end marker on the last point');
  assert.deepStrictEqual(drawn[2].latlngs, [expected[0]], 'start marker on the first point');
  assert.notStrictEqual(drawn[1].options.fillColor, drawn[2].options.fillColor, 'start and end look different');

  const fit = plain(leaflet.log.filter((e) => e.call === 'fitBounds'));
  assert.strictEqual(fit.length, 1);
  assert.deepStrictEqual(fit[0].points, expected);
});

test('a vehicle track is drawn as a route line', () => {
  const { page, leaflet, state } = loadPage();
  sendTrack(page, '1', FIELD);
  assert.strictEqual(state().mode, '1');
  assert.deepStrictEqual(leaflet.drawn().map((l) => l.kind), ['polyline']);
  assert.strictEqual(leaflet.drawn()[0].latlngs.length, 3);
});

// Four points near Wuhan in two segments: the stretch from the second to the
// third was not walked.
const TWO_SEGMENTS = [['30.526323', '114.320906'], ['30.527221', '114.320906'],
                      ['30.527221', '114.321950'], ['30.526323', '114.321950']];

test('the gaps between segments are drawn dashed, the segments solid, the view kept', () => {
  for (const mode of ['0', '1']) {
    const { page, leaflet, state } = loadPage();
    sendTrack(page, mode, TWO_SEGMENTS);
    const fits = leaflet.log.filter((e) => e.call === 'fitBounds').length;
    page.OstrelTrackGaps('2');
    assert.deepStrictEqual(state().gaps, [2]);
    const lines = plain(leaflet.drawn()).filter((l) => l.kind === 'polyline');
    const points = state().points;
    const dashed = lines.filter((l) => l.options.dashArray);
    assert.deepStrictEqual(dashed.map((l) => l.latlngs), [[points[1], points[2]]], 'the gap alone is dashed');
    const solid = lines.filter((l) => !l.options.dashArray).map((l) => l.latlngs);
    assert.deepStrictEqual(solid.slice(0, 2), [points.slice(0, 2), points.slice(2)], 'each segment its own line');
    if (mode === '0') {
      assert.deepStrictEqual(solid[2], [points[3], points[0]], "the outline's closing edge");
      const polygon = plain(leaflet.drawn()).find((l) => l.kind === 'polygon');
      assert.strictEqual(polygon.options.stroke, false, 'the ring is filled, its edges drawn as lines');
      assert.deepStrictEqual(polygon.latlngs, points);
    }
    assert.strictEqual(leaflet.log.filter((e) => e.call === 'fitBounds').length, fits, 'the view stays');
  }
});

test('a gap list that names no gap of the track is refused and draws none', () => {
  for (const list of ['0', '4', '2,1', '2,2', '1.5', '-1', 'x', '', '2,', ' 2', '1e1', null, 3]) {
    const { page, leaflet, state } = loadPage();
    sendTrack(page, '0', TWO_SEGMENTS);
    page.OstrelTrackGaps(list);
    assert.deepStrictEqual(state().gaps, [], String(list));
    assert.ok(plain(leaflet.drawn()).every((l) => !l.options.dashArray), String(list));
  }
  const { page, state } = loadPage();
  sendTrack(page, '0', TWO_SEGMENTS);
  page.OstrelTrackGaps('1,3');
  assert.deepStrictEqual(state().gaps, [1, 3]);
  page.BDMap_Rst('0');
  assert.deepStrictEqual(state().gaps, [], 'a reset forgets them');
});

test('a reset clears the previous track from the page and the state', () => {
  const { page, leaflet, state } = loadPage();
  sendTrack(page, '1', FIELD);
  page.BDMap_Rst('0');
  assert.deepStrictEqual(plain(leaflet.drawn()), []);
  assert.deepStrictEqual(state(), { mode: '0', received: [], points: [], drawn: false, datum: 'WGS84', ignored: 0, gaps: [],
                                    source: 'osm', zoom: 4, sources: ['osm'], notice: '', focus: '',
                                    field: { shown: false, fitted: false, labels: [], corners: [], removedMarks: 0,
                                             refused: 0, editable: false, revision: 0, byHand: false,
                                             excludedMarks: 0, selected: -1, dragging: false, cornerPixels: [],
                                             sidePixels: [] } });

  sendTrack(page, '0', FIELD.slice(0, 1));
  assert.strictEqual(state().received.length, 1, 'points of the earlier track are gone');
});

test('edge tracks: none, one point, a second draw', () => {
  const { page, leaflet, state } = loadPage();
  // A file without data lines: reset, then draw at once.
  assert.doesNotThrow(() => sendTrack(page, '0', []));
  assert.deepStrictEqual(plain(leaflet.drawn()), []);
  assert.ok(!leaflet.log.some((e) => e.call === 'fitBounds' || e.call === 'setView'), 'view left alone');
  assert.strictEqual(state().drawn, true);

  // One point cannot be fitted; it is centred at a street-level zoom.
  sendTrack(page, '0', [['30.003779', '114.011960']]);
  const view = plain(leaflet.log.filter((e) => e.call === 'setView'));
  assert.strictEqual(view.length, 1);
  assert.ok(Math.abs(view[0].center[0] - 30.0) < 1e-5 && Math.abs(view[0].center[1] - 114.0) < 1e-5);
  assert.ok(view[0].zoom >= 15 && view[0].zoom <= 19);

  // Drawing twice replaces the drawing instead of stacking a copy.
  page.BSMap_Stack2PolyLine();
  assert.strictEqual(leaflet.drawn().filter((l) => l.kind === 'polygon').length, 1);
});

test('texts that are not coordinates are ignored, and the next call works', () => {
  const bad = [
    ['', '114.0'], ['30.0', ''], ['abc', '114.0'], ['30.0', '114.0x'], ['30,5', '114.0'],
    ['NaN', '114.0'], ['Infinity', '114.0'], ['0x1e', '114.0'], ['1e999', '114.0'],
    ['90.000001', '114.0'], ['30.0', '-180.5'], [' ', ' '], [null, '114.0'], [undefined, undefined],
    [{}, []], ['30.0'.repeat(40), '114.0'],
  ];
  const { page, state, warnings } = loadPage();
  page.BDMap_Rst('0');
  for (const [lat, lon] of bad) {
    assert.doesNotThrow(() => page.BDMap_PopPoints(lat, lon), `${String(lat)}, ${String(lon)}`);
  }
  page.BDMap_PopPoints('30.003779', '114.011960');
  page.BDMap_PopPoints(' -0.500000 ', '+1.5e1');
  page.BSMap_Stack2PolyLine();

  const s = state();
  assert.strictEqual(s.ignored, bad.length);
  assert.deepStrictEqual(s.received, [[30.003779, 114.01196], [-0.5, 15]]);
  assert.strictEqual(warnings.length, bad.length, 'each ignored point leaves a warning');
  assert.strictEqual(s.drawn, true);
});

test('arguments are data: script, markup and prototype names do nothing', () => {
  const hostile = [
    'alert(1)', '1;globalThis.hacked=1', '30.0);globalThis.hacked=(1', '"+(globalThis.hacked=1)+"',
    '</script><script>globalThis.hacked=1</script>', '<img src=x onerror="globalThis.hacked=1">',
    '__proto__', 'constructor', 'toString', 'javascript:globalThis.hacked=1', '${globalThis.hacked=1}',
  ];
  // An argument whose conversion to text would run code must never be converted.
  let converted = false;
  const sly = { toString() { converted = true; return '30'; }, valueOf() { converted = true; return 30; } };

  const { page, leaflet, state } = loadPage();
  const globalsBefore = Object.keys(page).sort();
  for (const text of hostile) {
    assert.doesNotThrow(() => page.BDMap_Rst(text));
    assert.strictEqual(state().mode, '0', `mode from ${text}`);
    assert.doesNotThrow(() => page.BDMap_PopPoints(text, text));
    assert.doesNotThrow(() => page.BDMap_PopPoints('30.0', text));
  }
  page.BDMap_PopPoints(sly, sly);
  page.BSMap_Stack2PolyLine('globalThis.hacked=1');

  assert.strictEqual(page.hacked, undefined);
  assert.strictEqual(converted, false);
  assert.deepStrictEqual(Object.keys(page).sort(), globalsBefore, 'no global was added');
  assert.strictEqual(Object.prototype.hacked, undefined);
  assert.deepStrictEqual(state().received, []);
  assert.deepStrictEqual(plain(leaflet.drawn()), []);
});

test('unknown modes draw an outline', () => {
  const { page, state, warnings } = loadPage();
  for (const mode of ['2', '', ' 1', 1, undefined]) {
    page.BDMap_Rst(mode);
    assert.strictEqual(state().mode, '0', `mode ${String(mode)}`);
  }
  assert.strictEqual(warnings.length, 5);
});

test('the track is taken to the datum of the base map shown at start', () => {
  const cases = [
    // chosen source's datum as given, the datum used
    ['GCJ02', 'GCJ02'], ['WGS84', 'WGS84'], ['BD09', 'WGS84'], [undefined, 'WGS84'], ['gcj02', 'WGS84'],
  ];
  for (const [given, used] of cases) {
    const sources = { sources: [{ id: 'one', name: 'One', datum: given }], chosen: 'one', notices: [] };
    const { page, state } = loadPage({ sources });
    sendTrack(page, '0', [['30.003779', '114.011960']]);
    const s = state();
    assert.strictEqual(s.datum, used, String(given));
    assert.deepStrictEqual(s.points, [D.fromMapDatum(30.003779, 114.01196, used)]);
  }
  // GCJ-02 tiles take the point back one stage only.
  const { page, state } = loadPage({ sources: { sources: [{ id: 'g', datum: 'GCJ02' }], chosen: 'g' } });
  const gcj = D.shiftToNationalDatum(30.0, 114.0);
  const bd = D.shiftToMapServiceDatum(gcj[0], gcj[1]);
  page.BDMap_PopPoints(bd[0], bd[1]);
  const back = state().points[0];
  assert.ok(Math.abs(back[0] - gcj[0]) < 1e-8 && Math.abs(back[1] - gcj[1]) < 1e-8, `${back} vs ${gcj}`);
});

test('every source is offered, the chosen one is shown, its tiles come from the program', () => {
  const { leaflet, state } = loadPage({ sources: { ...TWO_SOURCES, chosen: 'national' } });
  assert.deepStrictEqual(leaflet.switcher.bases.map((b) => b.name), ['Streets', 'National']);
  const shown = leaflet.shownTiles();
  assert.strictEqual(shown.url, 'ostrel://tiles/national/{z}/{x}/{y}');
  // The map zooms past the source's deepest level, its tiles drawn larger;
  // below its first level it shows nothing (never thousands of tiles).
  assert.strictEqual(shown.options.minZoom, 3);
  assert.strictEqual(shown.options.minNativeZoom, undefined);
  assert.strictEqual(shown.options.maxNativeZoom, 18);
  assert.strictEqual(shown.options.maxZoom, 20);
  assert.strictEqual(leaflet.map.layers.filter((l) => l.kind === 'tileLayer').length, 1, 'one base map at a time');
  assert.strictEqual(state().source, 'national');
  assert.deepStrictEqual(state().sources, ['streets', 'national']);
  assert.ok(leaflet.log.some((e) => e.call === 'addControl' && e.kind === 'scale'));

  // A chosen source that is not there: the first one.
  assert.strictEqual(loadPage({ sources: { ...TWO_SOURCES, chosen: 'gone' } }).state().source, 'streets');
});

test('source names and attributions are text, never markup; malformed sources are left out', () => {
  const hostile = '<img src=x onerror="globalThis.hacked=1">&';
  const sources = {
    sources: [
      { id: 'ok', name: hostile, attribution: hostile, attributionUrl: 'javascript:globalThis.hacked=1' },
      { id: 'linked', name: 'Linked', attribution: 'Someone', attributionUrl: 'https://example.org/"><b>' },
      { id: '../escape', name: 'Path' }, { id: 'Upper', name: 'Case' }, { id: '', name: 'Empty' },
      { name: 'No id' }, null, 'text', { id: 'x'.repeat(65) },
    ],
    chosen: 'ok',
  };
  const { page, leaflet, state } = loadPage({ sources });
  assert.deepStrictEqual(state().sources, ['ok', 'linked']);
  const escaped = '&lt;img src=x onerror=&quot;globalThis.hacked=1&quot;&gt;&amp;';
  assert.strictEqual(leaflet.switcher.bases[0].name, escaped);
  assert.strictEqual(leaflet.shownTiles().options.attribution, escaped, 'no link from a javascript: address');
  assert.strictEqual(leaflet.switcher.bases[1].layer.options.attribution,
                     '<a href="https://example.org/&quot;&gt;&lt;b&gt;" target="_blank" rel="noopener">Someone</a>');
  assert.strictEqual(page.hacked, undefined);
});

test('switching the base map takes the track and the view to its datum and tells the program', () => {
  const messages = [];
  const { page, leaflet, state } = loadPage({ sources: TWO_SOURCES, messages });
  sendTrack(page, '0', FIELD);
  const fits = leaflet.log.filter((e) => e.call === 'fitBounds').length;
  leaflet.map.setView([30.5268, 114.3214], 17);

  leaflet.switcher.pick(1);
  let s = state();
  assert.strictEqual(s.source, 'national');
  assert.strictEqual(s.datum, 'GCJ02');
  assert.deepStrictEqual(s.points, FIELD.map(([a, b]) => D.fromMapDatum(Number(a), Number(b), 'GCJ02')));
  assert.deepStrictEqual(plain(leaflet.drawn()[0].latlngs), s.points, 'the outline is drawn again where GCJ-02 puts it');
  assert.strictEqual(leaflet.log.filter((e) => e.call === 'fitBounds').length, fits, 'the view is not fitted again');
  const moved = D.changeDatum(30.5268, 114.3214, 'WGS84', 'GCJ02');
  assert.deepStrictEqual(plain(leaflet.map.getCenter()), { lat: moved[0], lng: moved[1] }, 'the view moved with it');
  assert.strictEqual(leaflet.map.getZoom(), 17);
  assert.deepStrictEqual(messages, ['base-map:national']);

  // And back: the points are the ones of the first datum again.
  leaflet.switcher.pick(0);
  s = state();
  assert.strictEqual(s.datum, 'WGS84');
  assert.deepStrictEqual(s.points, FIELD.map(([a, b]) => D.fromMapDatum(Number(a), Number(b), 'WGS84')));
  assert.deepStrictEqual(messages, ['base-map:national', 'base-map:streets']);
});

test('a map the program adds is offered and shown; anything else is refused', () => {
  const messages = [];
  const { page, leaflet, state, warnings } = loadPage({ sources: TWO_SOURCES, messages });
  for (const bad of ['not json', '{"id": "../x"}', '[]', 42, undefined]) page.OstrelAddBaseMap(bad);
  assert.strictEqual(warnings.length, 5);
  assert.deepStrictEqual(state().sources, ['streets', 'national']);

  page.OstrelAddBaseMap(JSON.stringify({ id: 'field-mbtiles', name: 'Field', datum: 'WGS84', minZoom: 10, maxZoom: 17 }));
  assert.strictEqual(state().source, 'field-mbtiles');
  assert.deepStrictEqual(state().sources, ['streets', 'national', 'field-mbtiles']);
  assert.strictEqual(leaflet.shownTiles().url, 'ostrel://tiles/field-mbtiles/{z}/{x}/{y}');
  assert.strictEqual(leaflet.map.layers.filter((l) => l.kind === 'tileLayer').length, 1);
  assert.deepStrictEqual(messages, ['base-map:field-mbtiles']);

  // The same map again switches to it instead of offering it twice.
  leaflet.switcher.pick(0);
  page.OstrelAddBaseMap(JSON.stringify({ id: 'field-mbtiles', name: 'Field' }));
  assert.strictEqual(state().source, 'field-mbtiles');
  assert.strictEqual(leaflet.switcher.bases.length, 3);
});

test('the "no base map" note and the notices', () => {
  const { page, leaflet, elements } = loadPage({ sources: { ...TWO_SOURCES, notices: ['a.json: not JSON', 'b.json: no "url"'] } });
  assert.strictEqual(elements['map-notice'].hidden, false);
  assert.strictEqual(elements['map-notice'].textContent, 'a.json: not JSON\nb.json: no "url"');
  assert.strictEqual(JSON.parse(page.OstrelMapState()).notice, 'a.json: not JSON\nb.json: no "url"');

  assert.strictEqual(elements['no-base-map'].hidden, true);
  leaflet.fire('tileerror');
  assert.strictEqual(elements['no-base-map'].hidden, false, 'shown when a tile fails');
  leaflet.fire('tileload');
  assert.strictEqual(elements['no-base-map'].hidden, true, 'hidden when a tile arrives');

  page.OstrelShowNotice('<b>x.mbtiles</b>: not an SQLite database');
  assert.strictEqual(elements['map-notice'].textContent, '<b>x.mbtiles</b>: not an SQLite database', 'as text');
  page.OstrelShowNotice({ toString() { return 'code'; } });
  assert.strictEqual(elements['map-notice'].hidden, true, 'only texts are shown');

  // Without any usable source the plain background is all there is.
  const none = loadPage({ sources: { sources: [], chosen: '' } });
  assert.strictEqual(none.elements['no-base-map'].hidden, false);
  assert.strictEqual(none.leaflet.shownTiles(), undefined);
  assert.strictEqual(none.state().source, null);
  assert.ok(none.leaflet.log.some((e) => e.call === 'addControl' && e.kind === 'scale'), 'the scale bar stays');
});

test('the map speaks the language of the window: its notes and the titles of its buttons', () => {
  const { leaflet } = loadPage();
  const zoom = plain(leaflet.log.filter((e) => e.call === 'addControl' && e.kind === 'zoom'));
  assert.strictEqual(zoom.length, 1, 'one zoom control, the page\'s own');
  assert.deepStrictEqual(zoom[0].options, { zoomInTitle: '放大', zoomOutTitle: '缩小' });
  assert.strictEqual(leaflet.log.find((e) => e.call === 'map').options.zoomControl, false, "not Leaflet's English one");

  const html = fs.readFileSync(path.join(PAGE_DIR, 'BMap.html'), 'utf8');
  const notes = [...html.matchAll(/<div id="([^"]+)" class="ostrel-note[^"]*"[^>]*>([^<]*)<\/div>/g)];
  assert.deepStrictEqual(notes.map((m) => m[1]), ['no-base-map', 'no-map-library', 'map-notice']);
  for (const [, id, text] of notes) {
    if (id === 'map-notice') continue;  // the program's texts, given at run time
    assert.match(text, /[\u4e00-\u9fff]/, id);
    // Latin letters only in the name of a file.
    assert.doesNotMatch(text.replace('leaflet.js', ''), /[A-Za-z]/, id);
  }
});

test('without Leaflet the page still takes the calls and says why it cannot draw', () => {
  const { page, state, elements } = loadPage({ leaflet: false });
  assert.doesNotThrow(() => sendTrack(page, '1', FIELD));
  assert.strictEqual(state().received.length, 3);
  assert.strictEqual(elements['no-map-library'].hidden, false);
});
