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

// A page element as far as the page uses one: its classes, its listeners,
// its place among its parents. Its parent and listeners are kept out of
// JSON, so that layers holding elements compare as plain data.
function fakeElement(id, parent = null, className = '') {
  const element = { id, hidden: id !== 'map', textContent: '' };
  const classes = new Set(className.split(/\s+/).filter(Boolean));
  const listeners = [];
  Object.defineProperties(element, {
    parentNode: { value: parent, writable: true },
    listeners: { value: listeners },
    classList: {
      value: {
        add: (c) => classes.add(c),
        remove: (c) => classes.delete(c),
        contains: (c) => classes.has(c),
        toggle: (c, on = !classes.has(c)) => { if (on) classes.add(c); else classes.delete(c); return on; },
        toString: () => [...classes].join(' '),
      },
    },
    addEventListener: {
      value: (type, fn, options) => {
        const capture = options === true || Boolean(options && options.capture);
        listeners.push({ type, fn, capture });
      },
    },
    removeEventListener: {
      value: (type, fn, options) => {
        const capture = options === true || Boolean(options && options.capture);
        const at = listeners.findIndex((l) => l.type === type && l.fn === fn && l.capture === capture);
        if (at >= 0) listeners.splice(at, 1);
      },
    },
    getBoundingClientRect: { value: () => ({ ...CONTAINER_RECT }) },
    focus: { value: () => {} },
  });
  return element;
}

// The map's place in the page's viewport and its size, in CSS pixels.
const CONTAINER_RECT = { left: 10, top: 20, width: 800, height: 600, right: 810, bottom: 620 };

// A DOM event as a browser sends it: through the capturing listeners from
// the outermost element down to the target, then bubbling back up.
function dispatch(target, type, properties = {}) {
  const path = [];
  for (let node = target; node; node = node.parentNode) path.push(node);
  let stopped = false;
  const event = {
    type, target, button: 0, shiftKey: false, ctrlKey: false, altKey: false, metaKey: false, ...properties,
    defaultPrevented: false,
    preventDefault() { this.defaultPrevented = true; },
    stopPropagation() { stopped = true; },
  };
  const run = (node, capture) => {
    for (const l of [...node.listeners]) if (l.type === type && l.capture === capture && !stopped) l.fn(event);
  };
  for (let i = path.length - 1; i >= 0; --i) run(path[i], true);
  for (let i = 0; i < path.length; ++i) run(path[i], false);
  return event;
}

// The stand-in map's projection: a linear one, by default about a metre a
// pixel near the test fields (a test zooms out by setting the map's
// pixelsPerDegree), (114.32 E, 30.53 N) at the container's pixel (400, 300).
const PIXELS_PER_DEGREE = 1e5;
const ORIGIN = { lat: 30.53, lng: 114.32, x: 400, y: 300 };
const latLngOf = (ll) => (Array.isArray(ll) ? { lat: ll[0], lng: ll[1] } : { lat: ll.lat, lng: ll.lng });

// A stand-in for Leaflet: every layer and call lands in `log`, so a test can
// see what was drawn, with which points, and how the view was fitted.
function recordingLeaflet() {
  const log = [];
  let container = null;

  function layer(kind, latlngs, options) {
    const made = {
      kind, latlngs, options,
      addTo(target) { target.addLayer(this); return this; },
      bindTooltip(content, tooltipOptions) { this.tooltip = { content, options: tooltipOptions }; return this; },
      setLatLngs(points) { this.latlngs = points; return this; },
    };
    // A user's click on a shape (fire), out of the layer's data.
    const handlers = {};
    Object.defineProperties(made, {
      on: { value: (event, fn) => { (handlers[event] = handlers[event] || []).push(fn); return made; }, configurable: true, writable: true },
      fire: { value: (event, data = {}) => { for (const fn of handlers[event] || []) fn({ target: made, ...data }); return made; },
              configurable: true, writable: true },
    });
    return made;
  }

  // A marker with its icon's element under the map's container, and the
  // events a user's mouse makes on it (fire).
  function marker(latlng, options) {
    const m = layer('marker', [latLngOf(latlng)].map((p) => [p.lat, p.lng]), options);
    const handlers = {};
    const element = fakeElement('', container, options.icon.options.className);
    Object.defineProperties(m, {
      on: { value: (event, fn) => { (handlers[event] = handlers[event] || []).push(fn); return m; } },
      fire: { value: (event, data = {}) => { for (const fn of handlers[event] || []) fn({ target: m, ...data }); return m; } },
      listens: { value: (event) => Boolean(handlers[event] && handlers[event].length) },
      getElement: { value: () => element },
      getLatLng: { value: () => ({ lat: m.latlngs[0][0], lng: m.latlngs[0][1] }) },
      setLatLng: { value: (ll) => { const p = latLngOf(ll); m.latlngs = [[p.lat, p.lng]]; return m; } },
    });
    return m;
  }

  const mapHandlers = {};
  const map = {
    layers: [],
    panes: [],
    zoom: 4,
    center: { lat: 35.0, lng: 105.0 },
    pixelsPerDegree: PIXELS_PER_DEGREE,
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
    getContainer() { return container; },
    latLngToContainerPoint(ll) {
      const p = latLngOf(ll);
      const k = this.pixelsPerDegree;
      return { x: (p.lng - ORIGIN.lng) * k + ORIGIN.x, y: (ORIGIN.lat - p.lat) * k + ORIGIN.y };
    },
    containerPointToLatLng(p) {
      const k = this.pixelsPerDegree;
      return { lat: ORIGIN.lat - (p.y - ORIGIN.y) / k, lng: ORIGIN.lng + (p.x - ORIGIN.x) / k };
    },
    mouseEventToContainerPoint(e) { return { x: e.clientX - CONTAINER_RECT.left, y: e.clientY - CONTAINER_RECT.top }; },
    getBounds() {
      const sw = this.containerPointToLatLng({ x: 0, y: CONTAINER_RECT.height });
      const ne = this.containerPointToLatLng({ x: CONTAINER_RECT.width, y: 0 });
      return { getSouthWest: () => sw, getNorthEast: () => ne };
    },
    // Panning by dragging, which the page turns off for a Shift-drag.
    dragging: {
      on: true,
      enabled() { return this.on; },
      enable() { this.on = true; log.push({ call: 'dragging', on: true }); },
      disable() { this.on = false; log.push({ call: 'dragging', on: false }); },
    },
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
    map(element, options) {
      container = element;
      log.push({ call: 'map', container: element.id, options });
      return map;
    },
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
    marker,
    divIcon: (options) => ({ kind: 'divIcon', options }),
    rectangle(bounds, options) {
      const r = layer('rectangle', bounds, options);
      r.setBounds = (b) => { r.latlngs = b; return r; };
      return r;
    },
    latLngBounds: (points) => ({ points }),
    canvas: (options) => ({ kind: 'canvas', options }),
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
    // The field's handles: corners J1 first, and the sides' middles.
    cornerHandles: () => map.layers.filter((l) => l.kind === 'layerGroup')[1].children
      .filter((l) => l.kind === 'marker' && l.getElement().classList.contains('ostrel-corner-handle')),
    sideHandles: () => map.layers.filter((l) => l.kind === 'layerGroup')[1].children
      .filter((l) => l.kind === 'marker' && l.getElement().classList.contains('ostrel-side-handle')),
    // Dragging a marker as Leaflet reports it: dragstart, a drag event at
    // each point (the marker already there), dragend. between(i) runs after
    // the i-th point.
    drag(m, points, between = () => {}) {
      m.fire('dragstart');
      points.forEach((p, i) => {
        m.setLatLng(p);
        m.fire('drag', { latlng: m.getLatLng() });
        between(i);
      });
      m.fire('dragend');
    },
    // A screen pixel of the page's viewport for a position.
    pixelOf: (ll) => {
      const p = map.latLngToContainerPoint(ll);
      return { clientX: p.x + CONTAINER_RECT.left, clientY: p.y + CONTAINER_RECT.top };
    },
  };
}

function fakeDocument(ids) {
  const document = fakeElement('');
  const elements = {};
  for (const id of ids) elements[id] = fakeElement(id, document);
  return Object.assign(document, { elements, getElementById: (id) => elements[id] || null });
}

// The page's clock: timers and animation frames run when a test says so.
function fakeClock() {
  let now = 0;
  let next = 1;
  const timers = new Map();   // id -> {at, fn}
  const frames = new Map();   // id -> fn
  return {
    setTimeout: (fn, ms = 0) => { timers.set(next, { at: now + ms, fn }); return next++; },
    clearTimeout: (id) => { timers.delete(id); },
    requestAnimationFrame: (fn) => { frames.set(next, fn); return next++; },
    cancelAnimationFrame: (id) => { frames.delete(id); },
    // Runs the frame's callbacks, those asked for during it at the next.
    frame() {
      const due = [...frames.values()];
      frames.clear();
      for (const fn of due) fn(now);
    },
    advance(ms) {
      now += ms;
      for (const [id, t] of [...timers].sort((a, b) => a[1].at - b[1].at)) {
        if (t.at <= now && timers.has(id)) { timers.delete(id); t.fn(); }
      }
    },
    pendingFrames: () => frames.size,
  };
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
// messages, an array that receives what the page posts to the program;
// animationFrames (default true): whether the engine has
// requestAnimationFrame. The page's timers and frames run on `clock`.
function loadPage({ leaflet = true, sources = DEFAULT_SOURCES, messages, animationFrames = true } = {}) {
  const leafletStub = leaflet ? recordingLeaflet() : null;
  const document = fakeDocument(['map', 'no-base-map', 'no-map-library', 'map-notice']);
  const warnings = [];
  const clock = fakeClock();
  const sandbox = {
    document,
    console: { warn: (text) => warnings.push(String(text)), log() {}, error: (text) => warnings.push(String(text)) },
    setTimeout: clock.setTimeout,
    clearTimeout: clock.clearTimeout,
  };
  if (animationFrames) {
    sandbox.requestAnimationFrame = clock.requestAnimationFrame;
    sandbox.cancelAnimationFrame = clock.cancelAnimationFrame;
  }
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
  return { page: context, leaflet: leafletStub, elements: document.elements, document, warnings, state, clock };
}

module.exports = {
  PAGE_DIR, DEFAULT_SOURCES, TWO_SOURCES, GENERATED_SCRIPTS, CONTAINER_RECT, pageScripts, ownScripts, loadPage, plain,
  sendTrack, dispatch,
};
