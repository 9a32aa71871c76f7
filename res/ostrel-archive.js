// The archive's fields on the map, all at once (the archive window's
// 全部显示在地图). The program calls OstrelShowArchive(json) with
// {"fields": [F, ...]}, one F per row it lists: {"ring": [[lat, lon], ...]}
// (WGS-84, 3 to MAX_RING_POINTS points), {"at": [lat, lon]}, or null for a
// row with no place. Each is taken to the datum of the tiles shown, as the
// walk is. A click on a field posts "archive-open:" and {"index": N}, the
// field's place in that array; the program opens that row.
//
// Thousands of fields stay smooth: they are drawn on one canvas, and below
// OUTLINE_ZOOM each is a dot at its middle, as its outline would be a few
// pixels there anyway. A measurement's reset (BDMap_Rst) takes them away.
(function (global) {
  'use strict';

  var MESSAGE_PREFIX = 'archive-open:';
  var MAX_FIELDS = 200000;
  var MAX_RING_POINTS = 64;
  var OUTLINE_ZOOM = 13;
  var FIT_PADDING = [24, 24];
  var OUTLINE_STYLE = { color: '#5e3c99', weight: 2, opacity: 0.9, fillColor: '#b2abd2', fillOpacity: 0.35 };
  var POINT_STYLE = { radius: 5, color: '#ffffff', weight: 1, fillColor: '#5e3c99', fillOpacity: 0.9 };

  var view = global.OstrelMapView || null;
  var L = global.L;
  var fields = [];       // {index, ring: [[lat, lon], ...] | null, at: [lat, lon]}, WGS-84
  var refused = 0;       // entries refused since the last call
  var refusedCalls = 0;  // calls refused whole, since the page loaded
  var drawnAs = 'none';  // 'outlines', 'points' or 'none'
  var drawnCount = 0;
  var layer = null;
  var renderer = null;

  function post(text) {
    var handlers = global.webkit && global.webkit.messageHandlers;
    if (handlers && handlers.ostrel && typeof handlers.ostrel.postMessage === 'function') {
      handlers.ostrel.postMessage(text);
    }
  }

  function position(value) {
    if (!Array.isArray(value) || value.length !== 2) return null;
    var lat = value[0], lon = value[1];
    if (typeof lat !== 'number' || typeof lon !== 'number' || !isFinite(lat) || !isFinite(lon)) return null;
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) return null;
    return [lat, lon];
  }

  // A field as the program sends it, or null when it is not one.
  function checkedField(value, index) {
    if (!value || typeof value !== 'object') return null;
    if (Array.isArray(value.ring)) {
      if (value.ring.length < 3 || value.ring.length > MAX_RING_POINTS) return null;
      var ring = [];
      var lat = 0, lon = 0;
      for (var i = 0; i < value.ring.length; ++i) {
        var p = position(value.ring[i]);
        if (!p) return null;
        ring.push(p);
        lat += p[0];
        lon += p[1];
      }
      return { index: index, ring: ring, at: [lat / ring.length, lon / ring.length] };
    }
    var at = position(value.at);
    return at ? { index: index, ring: null, at: at } : null;
  }

  function toTiles(p, datum) {
    return datum === 'GCJ02' ? OstrelDatum.shiftToNationalDatum(p[0], p[1]) : p;
  }

  function clear() {
    if (layer) layer.clearLayers();
    drawnAs = 'none';
    drawnCount = 0;
  }

  function opener(index) {
    return function () { post(MESSAGE_PREFIX + JSON.stringify({ index: index })); };
  }

  function draw() {
    clear();
    if (!view || !layer || fields.length === 0) return;
    var datum = view.datum();
    var outlines = view.map.getZoom() >= OUTLINE_ZOOM;
    for (var i = 0; i < fields.length; ++i) {
      var f = fields[i];
      var shape;
      if (outlines && f.ring) {
        shape = L.polygon(f.ring.map(function (p) { return toTiles(p, datum); }),
                          Object.assign({ renderer: renderer }, OUTLINE_STYLE));
      } else {
        shape = L.circleMarker(toTiles(f.at, datum), Object.assign({ renderer: renderer }, POINT_STYLE));
      }
      shape.on('click', opener(f.index));
      layer.addLayer(shape);
    }
    drawnAs = outlines ? 'outlines' : 'points';
    drawnCount = fields.length;
  }

  function fit() {
    var datum = view.datum();
    var south = 90, west = 180, north = -90, east = -180;
    for (var i = 0; i < fields.length; ++i) {
      var points = fields[i].ring || [fields[i].at];
      for (var k = 0; k < points.length; ++k) {
        var p = toTiles(points[k], datum);
        if (p[0] < south) south = p[0];
        if (p[0] > north) north = p[0];
        if (p[1] < west) west = p[1];
        if (p[1] > east) east = p[1];
      }
    }
    view.map.fitBounds(L.latLngBounds([[south, west], [north, east]]), { padding: FIT_PADDING, animate: false });
  }

  if (view && L) {
    renderer = typeof L.canvas === 'function' ? L.canvas({ padding: 0.5 }) : undefined;
    layer = L.layerGroup().addTo(view.map);
    // Across OUTLINE_ZOOM the fields change from dots to outlines and back;
    // another base map takes them to its datum.
    view.map.on('zoomend', function () {
      var want = view.map.getZoom() >= OUTLINE_ZOOM ? 'outlines' : 'points';
      if (drawnAs !== 'none' && drawnAs !== want) draw();
    });
    view.map.on('baselayerchange', function () { if (drawnAs !== 'none') draw(); });
    view.onReset(function () { fields = []; clear(); });
  }

  // The fields listed, in place of those shown before; a text that is not
  // the list shows none.
  global.OstrelShowArchive = function (json) {
    clear();
    fields = [];
    refused = 0;
    var given = null;
    try {
      given = typeof json === 'string' ? JSON.parse(json) : null;
    } catch (e) {
      given = null;
    }
    if (!given || typeof given !== 'object' || !Array.isArray(given.fields) || given.fields.length > MAX_FIELDS) {
      ++refusedCalls;
      clear();
      return;
    }
    for (var i = 0; i < given.fields.length; ++i) {
      if (given.fields[i] === null) continue;
      var f = checkedField(given.fields[i], i);
      if (f) fields.push(f); else ++refused;
    }
    if (view && fields.length > 0) fit();
    draw();
  };

  // The first field drawn whose middle lies CLEAR_PIXELS or more from every
  // other's, and that middle in the page's viewport (CSS pixels): a place a
  // click opens that field and no other. Null when there is none.
  var CLEAR_PIXELS = 16;
  function clickable() {
    if (!view || drawnCount === 0) return null;
    var map = view.map;
    var datum = view.datum();
    var container = map.getContainer();
    var rect = container && typeof container.getBoundingClientRect === 'function'
      ? container.getBoundingClientRect() : { left: 0, top: 0 };
    var size = typeof map.getSize === 'function' ? map.getSize()
      : (typeof rect.width === 'number' ? { x: rect.width, y: rect.height } : null);
    var pixels = fields.map(function (f) { return map.latLngToContainerPoint(toTiles(f.at, datum)); });
    for (var i = 0; i < pixels.length; ++i) {
      var p = pixels[i];
      if (size && (p.x < CLEAR_PIXELS || p.y < CLEAR_PIXELS || p.x > size.x - CLEAR_PIXELS || p.y > size.y - CLEAR_PIXELS)) {
        continue;
      }
      var clear = true;
      for (var k = 0; k < pixels.length && clear; ++k) {
        if (k !== i && Math.abs(pixels[k].x - p.x) < CLEAR_PIXELS && Math.abs(pixels[k].y - p.y) < CLEAR_PIXELS) clear = false;
      }
      if (clear) return { index: fields[i].index, pixel: [Math.round(rect.left + p.x), Math.round(rect.top + p.y)] };
    }
    return null;
  }

  // For tests and diagnostics, as JSON text: {"fields": fields taken,
  // "drawn": shapes on the map, "drawnAs": "outlines"|"points"|"none",
  // "refused": entries refused by the last call, "refusedCalls": calls
  // refused whole since the page loaded, "zoom": the map's or null,
  // "clickable": {"index", "pixel": [x, y]} or null (above)}.
  global.OstrelArchiveState = function () {
    return JSON.stringify({ fields: fields.length, drawn: drawnCount, drawnAs: drawnAs, refused: refused,
                            refusedCalls: refusedCalls, zoom: view ? view.map.getZoom() : null,
                            clickable: clickable() });
  };
})(this);
