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

// A stand-in for Leaflet: every layer and call lands in `log`, so a test can
// see what was drawn, with which points, and how the view was fitted.
function recordingLeaflet() {
  const log = [];
  const handlers = {};

  function layer(kind, latlngs, options) {
    return { kind, latlngs, options, addTo(target) { target.addLayer(this); return this; } };
  }

  const map = {
    layers: [],
    attributionControl: { setPrefix(prefix) { log.push({ call: 'setPrefix', prefix }); } },
    addLayer(l) { this.layers.push(l); return this; },
    addControl(c) { log.push({ call: 'addControl', kind: c.kind }); return this; },
    fitBounds(bounds, options) { log.push({ call: 'fitBounds', points: bounds.points, options }); return this; },
    setView(center, zoom) { log.push({ call: 'setView', center, zoom }); return this; },
  };

  const L = {
    map(container, options) { log.push({ call: 'map', container: container.id, options }); return map; },
    tileLayer(url, options) {
      const tiles = layer('tileLayer', null, options);
      tiles.url = url;
      tiles.on = (event, fn) => { handlers[event] = fn; return tiles; };
      return tiles;
    },
    control: { scale(options) { return { kind: 'scale', options, addTo(m) { m.addControl(this); return this; } }; } },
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
    // What the track layer holds now.
    drawn: () => map.layers.find((l) => l.kind === 'layerGroup').children,
    fire: (event) => handlers[event]({}),
  };
}

function fakeDocument(ids) {
  const elements = {};
  for (const id of ids) elements[id] = { id, hidden: id !== 'map' };
  return { elements, getElementById: (id) => elements[id] || null };
}

// Loads the page. Options: leaflet (default true), config (replaces the
// one in map-config.js when given).
function loadPage({ leaflet = true, config } = {}) {
  const leafletStub = leaflet ? recordingLeaflet() : null;
  const document = fakeDocument(['map', 'no-base-map', 'no-map-library']);
  const warnings = [];
  const sandbox = {
    document,
    console: { warn: (text) => warnings.push(String(text)), log() {}, error: (text) => warnings.push(String(text)) },
  };
  if (leafletStub) sandbox.L = leafletStub.L;
  const context = vm.createContext(sandbox, { codeGeneration: { strings: false, wasm: false } });
  for (const script of pageScripts()) {
    if (script === 'leaflet.js') continue;
    if (script === 'map-config.js' && config) {
      context.OstrelMapConfig = config;
      continue;
    }
    const file = path.join(PAGE_DIR, script);
    vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
  }
  const state = () => JSON.parse(context.OstrelMapState());
  return { page: context, leaflet: leafletStub, elements: document.elements, warnings, state };
}

module.exports = { PAGE_DIR, pageScripts, loadPage };
