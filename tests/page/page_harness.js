// Loads the map page's own scripts, in the order BMap.html lists them, into a
// fresh V8 context that, like the page's Content-Security-Policy, refuses to
// turn strings into code (eval, Function, string timers throw there).
// Leaflet is replaced by a recording stand-in of the few calls the page
// makes, and the DOM by the elements the page looks up by id.
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const PAGE_DIR = process.env.OSTREL_PAGE_SOURCE || path.join(__dirname, '..', '..', 'res');

// The classic scripts of the page, in load order.
function pageScripts(pageDir = PAGE_DIR) {
  const html = fs.readFileSync(path.join(pageDir, 'BMap.html'), 'utf8');
  return [...html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"[^>]*>\s*<\/script>/g)].map((m) => m[1]);
}

// Scripts the program makes when the page asks for them: no file of res/.
const GENERATED_SCRIPTS = ['map-sources.js'];

// The page's own script files: neither Leaflet nor the generated ones.
function ownScripts(pageDir = PAGE_DIR) {
  return pageScripts(pageDir).filter((s) => s !== 'leaflet.js' && !GENERATED_SCRIPTS.includes(s));
}

// A stand-in for Leaflet: every layer and call lands in `log`, so a test can
// see what was drawn, with which points, and how the view was fitted.
function recordingLeaflet() {
  const log = [];

  function layer(kind, latlngs, options) {
    return {
      kind, latlngs, options,
      addTo(target) { target.addLayer(this); return this; },
      bindTooltip(content, tooltipOptions) { this.tooltip = { content, options: tooltipOptions }; return this; },
    };
  }

  const mapHandlers = {};
  const map = {
    layers: [],
    panes: [],
    zoom: 4,
    center: { lat: 35.0, lng: 105.0 },
    attributionControl: { setPrefix(prefix) { log.push({ call: 'setPrefix', prefix }); } },
    addLayer(l) { if (!this.layers.includes(l)) this.layers.push(l); return this; },
    removeLayer(l) { this.layers = this.layers.filter((x) => x !== l); return this; },
    hasLayer(l) { return this.layers.includes(l); },
    createPane(name) { this.panes.push(name); return { name }; },
    addControl(c) { log.push({ call: 'addControl', kind: c.kind, options: c.options }); return this; },
    fitBounds(bounds, options) { log.push({ call: 'fitBounds', points: bounds.points, options }); return this; },
    setView(center, zoom) {
      log.push({ call: 'setView', center, zoom });
      this.center = { lat: center[0], lng: center[1] };
      if (zoom !== undefined) this.zoom = zoom;
      return this;
    },
    getCenter() { return this.center; },
    getZoom() { return this.zoom; },
    on(event, fn) { (mapHandlers[event] = mapHandlers[event] || []).push(fn); return this; },
    fire(event, data) { for (const fn of mapHandlers[event] || []) fn(data); return this; },
  };

  // The layer switcher: its base layers, and a user's pick of one of them
  // as Leaflet's control makes it (swap the layers, then the event).
  const switcher = {
    kind: 'layers',
    bases: [],
    addBaseLayer(layer, name) { this.bases.push({ layer, name }); return this; },
    addTo(m) { m.addControl(this); return this; },
    pick(index) {
      const chosen = this.bases[index].layer;
      for (const { layer } of this.bases) if (layer !== chosen) map.removeLayer(layer);
      map.addLayer(chosen);
      map.fire('baselayerchange', { layer: chosen, name: this.bases[index].name });
    },
  };

  const L = {
    map(container, options) { log.push({ call: 'map', container: container.id, options }); return map; },
    tileLayer(url, options) {
      const tiles = layer('tileLayer', null, options);
      tiles.url = url;
      tiles.handlers = {};
      tiles.on = (event, fn) => { tiles.handlers[event] = fn; return tiles; };
      return tiles;
    },
    control: {
      scale(options) { return { kind: 'scale', options, addTo(m) { m.addControl(this); return this; } }; },
      zoom(options) { return { kind: 'zoom', options, addTo(m) { m.addControl(this); return this; } }; },
      layers() { return switcher; },
    },
    layerGroup() {
      const group = layer('layerGroup');
      group.children = [];
      group.addLayer = (l) => { group.children.push(l); return group; };
      group.clearLayers = () => { group.children = []; return group; };
      return group;
    },
    polyline: (latlngs, options) => layer('polyline', latlngs, options),
    polygon: (latlngs, options) => layer('polygon', latlngs, options),
    circleMarker: (latlng, options) => layer('circleMarker', [latlng], options),
    latLngBounds: (points) => ({ points }),
  };

  return {
    L,
    log,
    map,
    switcher,
    // What the track layer holds now, and the field's layer, made after it.
    drawn: () => map.layers.filter((l) => l.kind === 'layerGroup')[0].children,
    fieldDrawn: () => map.layers.filter((l) => l.kind === 'layerGroup')[1].children,
    // The base layer on the map now.
    shownTiles: () => map.layers.find((l) => l.kind === 'tileLayer'),
    // A tile event of the base layer shown.
    fire: (event) => map.layers.find((l) => l.kind === 'tileLayer').handlers[event]({}),
  };
}

function fakeDocument(ids) {
  const elements = {};
  for (const id of ids) elements[id] = { id, hidden: id !== 'map', textContent: '' };
  return { elements, getElementById: (id) => elements[id] || null };
}

// The map sources the program would give: one street map in WGS-84.
const DEFAULT_SOURCES = {
  sources: [{ id: 'osm', name: 'OpenStreetMap', datum: 'WGS84', kind: 'street', minZoom: 0, maxZoom: 19,
              attribution: '© OpenStreetMap contributors', attributionUrl: 'https://www.openstreetmap.org/copyright' }],
  chosen: 'osm',
  notices: [],
};

// Two base maps, one in each datum the page knows.
const TWO_SOURCES = {
  sources: [
    { id: 'streets', name: 'Streets', datum: 'WGS84', kind: 'street', minZoom: 0, maxZoom: 19, attribution: 'S', attributionUrl: '' },
    { id: 'national', name: 'National', datum: 'GCJ02', kind: 'imagery', minZoom: 3, maxZoom: 18, attribution: 'N', attributionUrl: '' },
  ],
  chosen: 'streets',
  notices: [],
};

// Values made in the page's context have that context's prototypes; compare
// them as plain data.
const plain = (value) => JSON.parse(JSON.stringify(value));

// A walk as the program hands it over: reset, its points, the polyline.
function sendTrack(page, mode, points) {
  page.BDMap_Rst(mode);
  for (const [lat, lon] of points) page.BDMap_PopPoints(lat, lon);
  page.BSMap_Stack2PolyLine();
}

// Loads the page. Options: leaflet (default true); sources, what the
// program's map-sources.js would define (DEFAULT_SOURCES when not given);
// messages, an array that receives what the page posts to the program.
function loadPage({ leaflet = true, sources = DEFAULT_SOURCES, messages } = {}) {
  const leafletStub = leaflet ? recordingLeaflet() : null;
  const document = fakeDocument(['map', 'no-base-map', 'no-map-library', 'map-notice']);
  const warnings = [];
  const sandbox = {
    document,
    console: { warn: (text) => warnings.push(String(text)), log() {}, error: (text) => warnings.push(String(text)) },
    setTimeout: () => 1,
    clearTimeout: () => {},
  };
  if (messages) sandbox.webkit = { messageHandlers: { ostrel: { postMessage: (text) => messages.push(text) } } };
  if (leafletStub) sandbox.L = leafletStub.L;
  const context = vm.createContext(sandbox, { codeGeneration: { strings: false, wasm: false } });
  for (const script of pageScripts()) {
    if (script === 'leaflet.js') continue;
    // Made by the program from its map sources.
    if (script === 'map-sources.js') {
      if (sources) context.OstrelMapSources = JSON.parse(JSON.stringify(sources));
      continue;
    }
    const file = path.join(PAGE_DIR, script);
    vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
  }
  const state = () => JSON.parse(context.OstrelMapState());
  return { page: context, leaflet: leafletStub, elements: document.elements, warnings, state };
}

module.exports = {
  PAGE_DIR, DEFAULT_SOURCES, TWO_SOURCES, GENERATED_SCRIPTS, pageScripts, ownScripts, loadPage, plain, sendTrack,
};
