// The map page: the functions the program calls, and the Leaflet map they
// draw on. The program calls, in this order, BDMap_Rst(mode), then
// BDMap_PopPoints(lat, lon) once per point (BD-09, "%lf" texts), then
// BSMap_Stack2PolyLine(), then OstrelShowField(json) with the field fitted
// to the walk; each call must leave the page ready for the next, whatever it
// was given.
//
// The base maps come from map-sources.js, which the program makes from its
// map sources: their tiles are asked for at ostrel://tiles/<id>/{z}/{x}/{y}
// and answered by the program. A layer switcher offers every source; the
// track follows the chosen source's datum, and the choice is posted to the
// program, which remembers it.
(function (global) {
  'use strict';

  var SOURCE_ID = /^[a-z0-9][a-z0-9_-]{0,63}$/;
  var OUTLINE_STYLE = { color: '#d7301f', weight: 3, opacity: 0.9, fillColor: '#fc8d59', fillOpacity: 0.25 };
  var ROUTE_STYLE = { color: '#2166ac', weight: 4, opacity: 0.9 };
  var START_STYLE = { radius: 5, color: '#ffffff', weight: 2, fillColor: '#1a9850', fillOpacity: 1 };
  var END_STYLE = { radius: 8, color: '#ffffff', weight: 2, fillColor: '#d73027', fillOpacity: 1 };
  // The fitted field over the walk, in a pane above the walk's, so that the
  // walk redrawn for another base map never covers it: a dark casing under
  // a yellow line, which neither the walk's red nor streets nor imagery
  // have, corners named beside them, and the fixes the cleaning left out as
  // small grey marks.
  var FIELD_PANE = 'ostrelField';
  var FIELD_DASHES = '12 9';
  var FIELD_CASING_STYLE = { pane: FIELD_PANE, color: '#1a1a1a', weight: 6, opacity: 0.75, fill: false,
                             dashArray: FIELD_DASHES, lineCap: 'butt' };
  var FIELD_STYLE = { pane: FIELD_PANE, color: '#ffd500', weight: 3, opacity: 1, fill: false,
                      dashArray: FIELD_DASHES, lineCap: 'butt' };
  var CORNER_STYLE = { pane: FIELD_PANE, radius: 7, color: '#1a1a1a', weight: 2, fillColor: '#ffd500', fillOpacity: 0.3 };
  var REMOVED_STYLE = { pane: FIELD_PANE, radius: 4, color: '#ffffff', weight: 1.5, fillColor: '#707070', fillOpacity: 1 };
  var CORNER_LABEL_OFFSET = 8;
  var FIT_PADDING = [24, 24];
  var SINGLE_POINT_ZOOM = 17;
  // The map zooms past a source's deepest tiles (they are drawn larger), so
  // that a small field fills the view whatever the source.
  var MAX_ZOOM = 20;
  var NOTICE_SECONDS = 20;
  // The titles of the map's own buttons, in the window's language.
  var TITLES = { zoomIn: '放大', zoomOut: '缩小', layers: '底图' };

  function warn(text) {
    if (global.console) global.console.warn(text);
  }

  // A source as the program describes it, or null when it is not one.
  function checkedSource(value) {
    if (!value || typeof value !== 'object' || typeof value.id !== 'string' || !SOURCE_ID.test(value.id)) return null;
    var datum = OstrelDatum.DATUMS.indexOf(value.datum) >= 0 ? value.datum : 'WGS84';
    var zoom = function (z, fallback) { return typeof z === 'number' && z >= 0 && z <= 30 ? Math.floor(z) : fallback; };
    var minZoom = zoom(value.minZoom, 0);
    var maxZoom = Math.max(minZoom, zoom(value.maxZoom, 19));
    return {
      id: value.id,
      name: typeof value.name === 'string' && value.name ? value.name : value.id,
      datum: datum,
      kind: value.kind === 'imagery' ? 'imagery' : 'street',
      minZoom: minZoom,
      maxZoom: maxZoom,
      attribution: typeof value.attribution === 'string' ? value.attribution : '',
      attributionUrl: typeof value.attributionUrl === 'string' && /^https?:\/\//.test(value.attributionUrl)
        ? value.attributionUrl : ''
    };
  }

  // Leaflet writes layer names and attributions as markup: texts go in
  // escaped, so a name is only ever a name.
  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }

  function attributionHtml(source) {
    var text = escapeHtml(source.attribution);
    if (!source.attributionUrl || !text) return text;
    return '<a href="' + escapeHtml(source.attributionUrl) + '" target="_blank" rel="noopener">' + text + '</a>';
  }

  function element(id) {
    return global.document ? global.document.getElementById(id) : null;
  }

  function showNote(id, visible) {
    var note = element(id);
    if (note) note.hidden = !visible;
  }

  var noticeTimer = null;
  function showNotice(text) {
    var note = element('map-notice');
    if (!note) return;
    note.textContent = String(text);
    note.hidden = !text;
    if (noticeTimer !== null && global.clearTimeout) global.clearTimeout(noticeTimer);
    if (text && global.setTimeout) {
      noticeTimer = global.setTimeout(function () { note.hidden = true; noticeTimer = null; }, NOTICE_SECONDS * 1000);
    }
  }

  // The program listens for the choice of base map.
  function postToProgram(text) {
    var handlers = global.webkit && global.webkit.messageHandlers;
    if (handlers && handlers.ostrel && typeof handlers.ostrel.postMessage === 'function') {
      handlers.ostrel.postMessage(text);
    }
  }

  var given = global.OstrelMapSources || {};
  var sources = (Array.isArray(given.sources) ? given.sources : []).map(checkedSource).filter(Boolean);
  var current = null;
  for (var i = 0; i < sources.length; ++i) {
    if (sources[i].id === given.chosen) current = sources[i];
  }
  if (!current && sources.length > 0) current = sources[0];

  var track = OstrelTrack.create(current ? current.datum : 'WGS84', warn);
  var field = OstrelField.create(track.datum(), warn);
  var view = createView(global.L, global.document);
  if (Array.isArray(given.notices) && given.notices.length > 0) {
    showNotice(given.notices.filter(function (n) { return typeof n === 'string'; }).join('\n'));
  }

  // Without Leaflet (a broken install) the page still takes the calls and
  // keeps the track, so the program's import goes on; it only cannot draw.
  function createView(L, document) {
    var container = document && document.getElementById('map');
    if (!L || !container) {
      showNote('no-map-library', true);
      return { clear: function () {}, draw: function () {}, drawField: function () {}, add: function () {},
               zoom: function () { return null; } };
    }

    var map = L.map(container, { center: [35.0, 105.0], zoom: 4, maxZoom: MAX_ZOOM, zoomControl: false });
    L.control.zoom({ zoomInTitle: TITLES.zoomIn, zoomOutTitle: TITLES.zoomOut }).addTo(map);
    // Links leave the page for a new window, never replace the map the
    // program is talking to.
    map.attributionControl.setPrefix(
      '<a href="https://leafletjs.com" target="_blank" rel="noopener">Leaflet</a>');
    var switcher = L.control.layers(null, null, { collapsed: true });
    var layers = [];  // [source, layer]

    function tileLayer(source) {
      // Below its own levels a source shows nothing (scaling its tiles down
      // would take thousands of them for one view); above them its deepest
      // tiles are drawn larger.
      var layer = L.tileLayer('ostrel://tiles/' + source.id + '/{z}/{x}/{y}', {
        attribution: attributionHtml(source),
        minZoom: source.minZoom,
        maxZoom: MAX_ZOOM,
        maxNativeZoom: source.maxZoom
      });
      layer.on('tileerror', function () { showNote('no-base-map', true); });
      layer.on('tileload', function () { showNote('no-base-map', false); });
      layers.push([source, layer]);
      switcher.addBaseLayer(layer, escapeHtml(source.name));
      return layer;
    }

    function sourceOf(layer) {
      for (var i = 0; i < layers.length; ++i) {
        if (layers[i][1] === layer) return layers[i][0];
      }
      return null;
    }

    for (var i = 0; i < sources.length; ++i) {
      var layer = tileLayer(sources[i]);
      if (sources[i] === current) layer.addTo(map);
    }
    if (!current) showNote('no-base-map', true);
    switcher.addTo(map);
    var toggle = typeof switcher.getContainer === 'function'
      ? switcher.getContainer().querySelector('.leaflet-control-layers-toggle') : null;
    if (toggle) toggle.title = TITLES.layers;
    L.control.scale({ imperial: false }).addTo(map);
    keepOneTabStop(container);

    var trackLayer = L.layerGroup().addTo(map);
    map.createPane(FIELD_PANE);
    var fieldLayer = L.layerGroup().addTo(map);

    function drawTrack(points, vehicle, fit) {
      trackLayer.clearLayers();
      if (points.length === 0) return;
      if (vehicle) {
        trackLayer.addLayer(L.polyline(points, ROUTE_STYLE));
      } else {
        trackLayer.addLayer(L.polygon(points, OUTLINE_STYLE));
        trackLayer.addLayer(L.circleMarker(points[points.length - 1], END_STYLE));
        trackLayer.addLayer(L.circleMarker(points[0], START_STYLE));
      }
      if (!fit) return;
      if (points.length === 1) {
        map.setView(points[0], SINGLE_POINT_ZOOM);
      } else {
        map.fitBounds(L.latLngBounds(points), { padding: FIT_PADDING, maxZoom: MAX_ZOOM });
      }
    }

    // Each corner's name stands on the side away from the field's middle,
    // off the outline and the walk.
    function drawField() {
      fieldLayer.clearLayers();
      var removed = field.removed();
      for (var i = 0; i < removed.length; ++i) fieldLayer.addLayer(L.circleMarker(removed[i], REMOVED_STYLE));
      var corners = field.corners();
      if (corners.length === 0) return;
      fieldLayer.addLayer(L.polygon(corners, FIELD_CASING_STYLE));
      fieldLayer.addLayer(L.polygon(corners, FIELD_STYLE));
      var middle = 0;
      for (var k = 0; k < corners.length; ++k) middle += corners[k][1] / corners.length;
      var labels = field.labels();
      for (var j = 0; j < corners.length; ++j) {
        var east = corners[j][1] >= middle;
        fieldLayer.addLayer(L.circleMarker(corners[j], CORNER_STYLE).bindTooltip(labels[j], {
          permanent: true,
          direction: east ? 'right' : 'left',
          offset: [east ? CORNER_LABEL_OFFSET : -CORNER_LABEL_OFFSET, 0],
          className: 'ostrel-corner-label'
        }));
      }
    }

    // The user picked another base map: the track and the view move to its
    // datum, so the field stays where it was on the screen.
    map.on('baselayerchange', function (event) {
      var source = sourceOf(event.layer);
      if (!source || source === current) return;
      var from = current ? current.datum : track.datum();
      current = source;
      showNote('no-base-map', false);
      if (source.datum !== from) {
        var centre = map.getCenter();
        var moved = OstrelDatum.changeDatum(centre.lat, centre.lng, from, source.datum);
        map.setView(moved, map.getZoom(), { animate: false });
        track.setDatum(source.datum);
        if (track.isDrawn()) drawTrack(track.points(), track.isVehicle(), false);
        field.setDatum(source.datum);
        drawField();
      }
      postToProgram('base-map:' + source.id);
    });

    return {
      clear: function () { trackLayer.clearLayers(); fieldLayer.clearLayers(); },
      draw: function (points, vehicle) { drawTrack(points, vehicle, true); },
      drawField: drawField,
      zoom: function () { return map.getZoom(); },

      // A source added while the page is shown: offered and shown.
      add: function (source) {
        for (var i = 0; i < layers.length; ++i) {
          if (layers[i][0].id === source.id) {
            if (!map.hasLayer(layers[i][1])) switchTo(layers[i][1]);
            return;
          }
        }
        switchTo(tileLayer(source));
      }
    };

    function switchTo(layer) {
      for (var i = 0; i < layers.length; ++i) {
        if (layers[i][1] !== layer && map.hasLayer(layers[i][1])) map.removeLayer(layers[i][1]);
      }
      layer.addTo(map);
      map.fire('baselayerchange', { layer: layer, name: escapeHtml(sourceOf(layer).name) });
    }
  }

  // The map is one stop of the Tab key: the map itself (its arrow keys pan,
  // + and - zoom), never the links and buttons of its controls, so that one
  // Tab leaves the page for the window's next control. Controls redraw their
  // links (the attribution, the switcher's list): each is taken out of the
  // tab order as it comes.
  function keepOneTabStop(container) {
    if (typeof container.querySelectorAll !== 'function') return;
    var focusable = 'a, button, input, select, textarea, [tabindex]';
    function demote() {
      var found = container.querySelectorAll(focusable);
      for (var i = 0; i < found.length; ++i) {
        if (found[i].getAttribute('tabindex') !== '-1') found[i].setAttribute('tabindex', '-1');
      }
    }
    demote();
    if (typeof global.MutationObserver === 'function') {
      new global.MutationObserver(demote).observe(container, { childList: true, subtree: true });
    }
    // The view itself taking the keyboard is no stop of its own: the map
    // takes it at once, with its ring.
    if (typeof global.addEventListener === 'function') {
      global.addEventListener('focus', function () {
        var active = global.document.activeElement;
        if (!active || active === global.document.body) container.focus({ preventScroll: true });
      });
    }
  }

  // "1": vehicle track, drawn as a route line; "0": field measurement, drawn
  // as its outline with start and end marked.
  global.BDMap_Rst = function (mode) {
    track.reset(mode);
    field.clear();
    view.clear();
  };

  // BD-09 latitude and longitude as decimal texts.
  global.BDMap_PopPoints = function (latitude, longitude) {
    track.add(latitude, longitude);
  };

  // Draws what was collected and fits the view to it; with no points the
  // map is left empty.
  global.BSMap_Stack2PolyLine = function () {
    view.draw(track.points(), track.isVehicle());
    track.markDrawn();
  };

  // The field fitted to the walk, as one JSON text (ostrel-field.js), drawn
  // over the walk in place of the last one; a text that is not a field
  // leaves none drawn.
  global.OstrelShowField = function (fieldJson) {
    field.show(fieldJson);
    view.drawField();
  };

  // A map source the program added (a dropped MBTiles file or tile folder),
  // as the JSON text of one source: offered in the switcher and shown.
  global.OstrelAddBaseMap = function (sourceJson) {
    var source = null;
    try {
      source = typeof sourceJson === 'string' ? checkedSource(JSON.parse(sourceJson)) : null;
    } catch (e) {
      source = null;
    }
    if (!source) {
      warn('OstrelAddBaseMap: not a map source');
      return;
    }
    for (var i = 0; i < sources.length; ++i) {
      if (sources[i].id === source.id) source = sources[i];
    }
    if (sources.indexOf(source) < 0) sources.push(source);
    view.add(source);
  };

  // A one-line notice from the program (a map file it refused), shown as
  // text for a while.
  global.OstrelShowNotice = function (text) {
    showNotice(typeof text === 'string' ? text : '');
  };

  // For tests and diagnostics, as JSON text: {"mode": "0"|"1", "received":
  // [[bdLat, bdLon], ...] as parsed, "points": the same in the tiles' datum,
  // "drawn": BSMap_Stack2PolyLine ran since the last reset (also for an empty
  // track), "datum": "WGS84"|"GCJ02", "ignored": points refused as not
  // numbers, "source": the id of the base map shown or null, "zoom": the
  // map's zoom or null, "sources": the ids offered, "notice": the notice
  // shown, or "", "focus": the id of the element that has the keyboard
  // while the page has it, or "", "field": {"shown": a field was given,
  // "fitted", "labels": ["J1", ...], "corners": in the tiles' datum,
  // "removedMarks": how many, "refused": calls refused since the reset}}.
  global.OstrelMapState = function () {
    var state = JSON.parse(track.stateJson());
    var notice = element('map-notice');
    state.source = current ? current.id : null;
    state.zoom = view.zoom();
    state.sources = sources.map(function (s) { return s.id; });
    state.notice = notice && !notice.hidden ? String(notice.textContent) : '';
    var document = global.document;
    var active = document && (typeof document.hasFocus !== 'function' || document.hasFocus()) ? document.activeElement : null;
    state.focus = active && active.id ? String(active.id) : '';
    state.field = field.state();
    return JSON.stringify(state);
  };
})(this);
