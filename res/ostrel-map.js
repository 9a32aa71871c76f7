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
//
// A field the program calls editable has handles: its corners are dragged,
// a side's middle dragged makes a new corner, keys select, nudge, remove
// and add corners. What the user did goes to the program (ostrel-edit.js),
// which answers with the field as it now is; the page changes no field of
// its own accord. Shift and a drag on the map leave the fixes in a box out
// of any walk.
(function (global) {
  'use strict';

  var SOURCE_ID = /^[a-z0-9][a-z0-9_-]{0,63}$/;
  var OUTLINE_STYLE = { color: '#d7301f', weight: 3, opacity: 0.9, fillColor: '#fc8d59', fillOpacity: 0.25 };
  var ROUTE_STYLE = { color: '#2166ac', weight: 4, opacity: 0.9 };
  var START_STYLE = { radius: 5, color: '#ffffff', weight: 2, fillColor: '#1a9850', fillOpacity: 1 };
  var END_STYLE = { radius: 8, color: '#ffffff', weight: 2, fillColor: '#d73027', fillOpacity: 1 };
  // A stretch between two segments of a track that was not walked: dashed,
  // in the colour of the line it joins.
  var GAP_DASHES = '4 8';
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
  // The fixes the user left out by hand: grey rings, light inside, where
  // the cleaning's marks are grey dots edged white.
  var EXCLUDED_STYLE = { pane: FIELD_PANE, radius: 4, color: '#606060', weight: 2, fillColor: '#ffffff',
                         fillOpacity: 0.6, interactive: false };
  var CORNER_LABEL_OFFSET = 8;
  // The handles of an editable field, above its outline and below the
  // corners' names: a corner's handle is its ring (CORNER_STYLE's 7 px and
  // its stroke), a side's a smaller hollow one at its middle, whose hit
  // area is the size given here (ostrel-map.css draws them).
  var HANDLE_PANE = 'ostrelHandles';
  var CORNER_HANDLE_PIXELS = 16;
  var SIDE_HANDLE_PIXELS = 16;
  var CORNER_HANDLE_CLASS = 'ostrel-handle ostrel-corner-handle';
  var SIDE_HANDLE_CLASS = 'ostrel-handle ostrel-side-handle';
  var SELECTED_CLASS = 'ostrel-selected';
  var DRAGGED_CLASS = 'ostrel-dragged';
  // The box Shift and a drag draw, and how far the mouse goes before it is
  // a box rather than a click.
  var BOX_STYLE = { className: 'ostrel-leave-out-box', color: '#505050', weight: 1, dashArray: '4 3', fill: true,
                    fillColor: '#808080', fillOpacity: 0.12, interactive: false };
  var BOX_LEAST_PIXELS = 3;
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

  var resetHooks = [];  // OstrelMapView.onReset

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
      return { clear: function () {}, draw: function () {}, redraw: function () {}, drawField: function () {},
               add: function () {},
               zoom: function () { return null; }, answered: function () {},
               editState: function () { return { selected: -1, dragging: false, cornerPixels: [], sidePixels: [] }; } };
    }

    // Shift and a drag is the page's box (leaving fixes out), never
    // Leaflet's zoom to a box.
    var map = L.map(container, { center: [35.0, 105.0], zoom: 4, maxZoom: MAX_ZOOM, zoomControl: false,
                                 boxZoom: false });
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

    // For the page's other scripts that draw on the map (ostrel-archive.js):
    // the map, the datum of the tiles shown, and a word at each reset.
    global.OstrelMapView = Object.freeze({
      map: map,
      datum: function () { return current ? current.datum : track.datum(); },
      onReset: function (fn) { if (typeof fn === 'function') resetHooks.push(fn); }
    });

    var trackLayer = L.layerGroup().addTo(map);
    map.createPane(FIELD_PANE);
    map.createPane(HANDLE_PANE);
    var fieldLayer = L.layerGroup().addTo(map);
    var edit = createEditing();

    // A copy of a style with `more` over it.
    function withOptions(style, more) {
      var copy = {};
      var key;
      for (key in style) copy[key] = style[key];
      for (key in more) copy[key] = more[key];
      return copy;
    }

    // Each segment a line of its own, each gap between two dashed.
    function drawSegments(points, gaps, style) {
      var begin = 0;
      for (var g = 0; g <= gaps.length; ++g) {
        var end = g < gaps.length ? gaps[g] : points.length;
        trackLayer.addLayer(L.polyline(points.slice(begin, end), style));
        if (g < gaps.length) {
          trackLayer.addLayer(L.polyline([points[end - 1], points[end]], withOptions(style, { dashArray: GAP_DASHES })));
        }
        begin = end;
      }
    }

    function drawTrack(points, vehicle, fit) {
      trackLayer.clearLayers();
      if (points.length === 0) return;
      var gaps = track.gaps();
      if (vehicle) {
        if (gaps.length === 0) {
          trackLayer.addLayer(L.polyline(points, ROUTE_STYLE));
        } else {
          drawSegments(points, gaps, ROUTE_STYLE);
        }
      } else {
        if (gaps.length === 0) {
          trackLayer.addLayer(L.polygon(points, OUTLINE_STYLE));
        } else {
          // The ring filled, its edges drawn as lines: the segments, the gaps
          // between them, and the ring's own closing edge.
          trackLayer.addLayer(L.polygon(points, withOptions(OUTLINE_STYLE, { stroke: false })));
          drawSegments(points, gaps, OUTLINE_STYLE);
          trackLayer.addLayer(L.polyline([points[points.length - 1], points[0]], OUTLINE_STYLE));
        }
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

    // What the field's layer shows: the field as it was when drawn, which
    // the user's edits name (a field given during a drag waits for its end).
    var drawn = { corners: [], wgs84: [], revision: 0, editable: false, datum: track.datum() };
    var outline = [];        // the casing and the line, redrawn as a corner moves
    var cornerHandles = [];  // markers, J1 first
    var sideHandles = [];    // markers, the side from corner k to k + 1 at k
    var selected = -1;
    var drag = null;         // {kind: "corner" | "side", index, marker}
    var drawAfterDrag = false;

    // Each corner's name stands on the side away from the field's middle,
    // off the outline and the walk.
    function drawField() {
      if (drag) {
        drawAfterDrag = true;
        return;
      }
      fieldLayer.clearLayers();
      outline = [];
      cornerHandles = [];
      sideHandles = [];
      var corners = field.corners();
      drawn = { corners: corners, wgs84: field.wgs84Corners(), revision: field.revision(),
                editable: field.isEditable() && corners.length > 0, datum: field.datum() };
      if (!drawn.editable || selected >= corners.length) selected = -1;
      var removed = field.removed();
      for (var i = 0; i < removed.length; ++i) fieldLayer.addLayer(L.circleMarker(removed[i], REMOVED_STYLE));
      var excluded = field.excluded();
      for (var e = 0; e < excluded.length; ++e) fieldLayer.addLayer(L.circleMarker(excluded[e], EXCLUDED_STYLE));
      if (corners.length === 0) return;
      outline = [L.polygon(corners, FIELD_CASING_STYLE), L.polygon(corners, FIELD_STYLE)];
      fieldLayer.addLayer(outline[0]);
      fieldLayer.addLayer(outline[1]);
      var middle = 0;
      for (var k = 0; k < corners.length; ++k) middle += corners[k][1] / corners.length;
      var labels = field.labels();
      if (drawn.editable) {
        for (var s = 0; s < corners.length; ++s) {
          sideHandles.push(edit.sideHandle(s, halfway(corners[s], corners[(s + 1) % corners.length])));
          fieldLayer.addLayer(sideHandles[s]);
        }
      }
      for (var j = 0; j < corners.length; ++j) {
        var east = corners[j][1] >= middle;
        var mark = drawn.editable ? edit.cornerHandle(j, corners[j]) : L.circleMarker(corners[j], CORNER_STYLE);
        if (drawn.editable) cornerHandles.push(mark);
        fieldLayer.addLayer(mark.bindTooltip(labels[j], {
          permanent: true,
          direction: east ? 'right' : 'left',
          offset: [east ? CORNER_LABEL_OFFSET : -CORNER_LABEL_OFFSET, 0],
          className: 'ostrel-corner-label'
        }));
      }
      edit.showSelection();
    }

    function halfway(a, b) {
      return [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
    }

    // The handles, the mouse and the keys. Every message names the field
    // drawn: an edit of one the program has replaced since is its to drop.
    function createEditing() {
      var session = OstrelEdit.create({
        post: postToProgram,
        requestFrame: typeof global.requestAnimationFrame === 'function'
          ? function (fn) { return global.requestAnimationFrame(fn); } : null,
        cancelFrame: typeof global.cancelAnimationFrame === 'function'
          ? function (id) { global.cancelAnimationFrame(id); } : null,
        setTimer: function (fn, ms) { return global.setTimeout ? global.setTimeout(fn, ms) : null; },
        clearTimer: function (id) { if (global.clearTimeout) global.clearTimeout(id); },
        // No answer came: the field the program last gave stands, drawn
        // again once a drag under way ends.
        waitOver: function () {
          if (drag) {
            drawAfterDrag = true;
          } else {
            drawField();
          }
        }
      });
      var box = null;  // {start, end, rectangle, panned}

      function wgs84(point) {
        return OstrelEdit.toWgs84(point, drawn.datum);
      }

      function pointOf(latlng) {
        return [latlng.lat, latlng.lng];
      }

      function handle(latlng, className, pixels) {
        return L.marker(latlng, {
          icon: L.divIcon({ className: className, iconSize: [pixels, pixels] }),
          draggable: true,
          keyboard: false,  // the map is the one stop of the Tab key
          pane: HANDLE_PANE
        });
      }

      function toggleClass(marker, name, on) {
        var element = marker.getElement ? marker.getElement() : null;
        if (element && element.classList) element.classList.toggle(name, on);
      }

      function showSelection() {
        for (var k = 0; k < cornerHandles.length; ++k) toggleClass(cornerHandles[k], SELECTED_CLASS, k === selected);
      }

      function select(index) {
        selected = index;
        showSelection();
      }

      // The outline with the dragged corner where the mouse has it.
      function dragged(at) {
        var shape = drawn.corners.slice();
        if (drag.kind === 'corner') {
          shape[drag.index] = at;
        } else {
          shape.splice(drag.index + 1, 0, at);
        }
        return shape;
      }

      function startDrag(kind, index, marker) {
        drag = { kind: kind, index: index, marker: marker };
        if (kind === 'corner') {
          select(index);
        } else {
          toggleClass(marker, DRAGGED_CLASS, true);
        }
      }

      function dragTo() {
        if (!drag) return;
        var at = pointOf(drag.marker.getLatLng());
        var shape = dragged(at);
        for (var i = 0; i < outline.length; ++i) outline[i].setLatLngs(shape);
        var n = drawn.corners.length;
        if (drag.kind === 'corner') {
          var before = (drag.index + n - 1) % n;
          sideHandles[before].setLatLng(halfway(shape[before], at));
          sideHandles[drag.index].setLatLng(halfway(at, shape[(drag.index + 1) % n]));
          session.preview('preview-move', drawn.revision, { corner: drag.index, at: wgs84(at) });
        } else {
          session.preview('preview-add', drawn.revision, { after: drag.index, at: wgs84(at) });
        }
      }

      // The drop is sent; what it shows stays until the program answers.
      // A drop dropped (an answer is awaited) puts the field back as given.
      function endDrag() {
        if (!drag) return;
        var ended = drag;
        drag = null;
        var at = wgs84(pointOf(ended.marker.getLatLng()));
        var sent = ended.kind === 'corner'
          ? session.commit('move', drawn.revision, { corner: ended.index, at: at })
          : session.commit('add', drawn.revision, { after: ended.index, at: at });
        if (sent && ended.kind === 'side') selected = ended.index + 1;
        if (drawAfterDrag || !sent) {
          drawAfterDrag = false;
          drawField();
        }
      }

      function cornerHandle(index, latlng) {
        var marker = handle(latlng, CORNER_HANDLE_CLASS, CORNER_HANDLE_PIXELS);
        marker.on('click', function () { select(index); });
        marker.on('dragstart', function () { startDrag('corner', index, marker); });
        marker.on('drag', dragTo);
        marker.on('dragend', endDrag);
        return marker;
      }

      function sideHandle(index, latlng) {
        var marker = handle(latlng, SIDE_HANDLE_CLASS, SIDE_HANDLE_PIXELS);
        marker.on('dragstart', function () { startDrag('side', index, marker); });
        marker.on('drag', dragTo);
        marker.on('dragend', endDrag);
        return marker;
      }

      // The corner whose handle holds a page element, or -1.
      function cornerAt(target) {
        for (var node = target; node && node !== container; node = node.parentNode) {
          for (var k = 0; k < cornerHandles.length; ++k) {
            if (cornerHandles[k].getElement && cornerHandles[k].getElement() === node) return k;
          }
        }
        return -1;
      }

      function within(target, className) {
        for (var node = target; node && node !== container; node = node.parentNode) {
          if (node.classList && node.classList.contains(className)) return true;
        }
        return false;
      }

      function viewBox() {
        var bounds = map.getBounds();
        var southWest = bounds.getSouthWest();
        var northEast = bounds.getNorthEast();
        return [southWest.lat, southWest.lng, northEast.lat, northEast.lng];
      }

      // The right click: the program's menu comes after the engine's own
      // request for one, which this leaves alone (no preventDefault).
      function onContextMenu(event) {
        var corner = cornerAt(event.target);
        if (corner >= 0) select(corner);
        session.tell('context', drawn.revision,
                     { corner: corner >= 0 ? corner : selected, view: OstrelEdit.boxToWgs84(viewBox(), drawn.datum) });
      }

      // Shift and a drag from the map itself (not a handle, not a control).
      function onMouseDown(event) {
        if (!event.shiftKey || event.button !== 0 || box || drag) return;
        if (within(event.target, 'ostrel-handle') || within(event.target, 'leaflet-control')) return;
        var start = map.mouseEventToContainerPoint(event);
        box = { start: start, end: start, rectangle: null, panned: !!(map.dragging && map.dragging.enabled()) };
        if (box.panned) map.dragging.disable();
        event.preventDefault();  // no text selected on the way
        global.document.addEventListener('mousemove', onBoxMove);
        global.document.addEventListener('mouseup', onBoxUp);
      }

      function boxBounds() {
        var a = map.containerPointToLatLng(box.start);
        var b = map.containerPointToLatLng(box.end);
        return [Math.min(a.lat, b.lat), Math.min(a.lng, b.lng), Math.max(a.lat, b.lat), Math.max(a.lng, b.lng)];
      }

      function onBoxMove(event) {
        if (!box) return;
        box.end = map.mouseEventToContainerPoint(event);
        var far = Math.max(Math.abs(box.end.x - box.start.x), Math.abs(box.end.y - box.start.y)) >= BOX_LEAST_PIXELS;
        if (!box.rectangle && !far) return;
        var b = boxBounds();
        var corners = [[b[0], b[1]], [b[2], b[3]]];
        if (box.rectangle) {
          box.rectangle.setBounds(corners);
        } else {
          box.rectangle = L.rectangle(corners, BOX_STYLE).addTo(map);
        }
      }

      function endBox() {
        var ended = box;
        box = null;
        global.document.removeEventListener('mousemove', onBoxMove);
        global.document.removeEventListener('mouseup', onBoxUp);
        if (ended.rectangle) map.removeLayer(ended.rectangle);
        if (ended.panned) map.dragging.enable();
        return ended;
      }

      // A box drawn is sent; a Shift-click draws none and sends nothing.
      function onBoxUp(event) {
        if (!box) return;
        onBoxMove(event);
        if (!box.rectangle) {
          endBox();
          return;
        }
        var bounds = boxBounds();
        endBox();
        session.commit('leave-out', drawn.revision, { box: OstrelEdit.boxToWgs84(bounds, drawn.datum) });
      }

      // Returns whether the key was the field's.
      function act(action) {
        var n = cornerHandles.length;
        switch (action.kind) {
          case 'undo':
          case 'redo':
            // Also of a walk that is no field: leaving fixes out is undone so.
            session.commit(action.kind, drawn.revision);
            return true;
          case 'deselect':
            if (box) {
              endBox();
              return true;
            }
            if (selected < 0) return false;
            select(-1);
            return true;
          case 'select':
            if (n === 0) return false;
            select(selected < 0 ? 0 : (selected + action.step + n) % n);
            return true;
        }
        if (selected < 0 || selected >= n) return false;
        var k = selected;
        if (action.kind === 'nudge') {
          session.commit('move', drawn.revision,
                         { corner: k, at: OstrelEdit.offsetMetres(drawn.wgs84[k], action.north, action.east) });
        } else if (action.kind === 'remove') {
          if (session.commit('remove', drawn.revision, { corner: k })) select(-1);
        } else if (action.kind === 'insert') {
          var at = halfway(drawn.wgs84[k], drawn.wgs84[(k + 1) % n]);
          if (session.commit('add', drawn.revision, { after: k, at: at })) select(k + 1);
        }
        return true;
      }

      function onKeyDown(event) {
        var action = OstrelEdit.keyAction(event);
        if (!action || drag || !act(action)) return;
        event.preventDefault();
      }

      if (typeof container.addEventListener === 'function') {
        container.addEventListener('contextmenu', onContextMenu);
        container.addEventListener('mousedown', onMouseDown, true);
        container.addEventListener('keydown', onKeyDown);
      }

      // Where a handle is on the screen, in CSS pixels of the page's
      // viewport.
      function pixels(marker) {
        var point = map.latLngToContainerPoint(marker.getLatLng());
        var rect = typeof container.getBoundingClientRect === 'function'
          ? container.getBoundingClientRect() : { left: 0, top: 0 };
        return [Math.round(point.x + rect.left), Math.round(point.y + rect.top)];
      }

      return {
        cornerHandle: cornerHandle,
        sideHandle: sideHandle,
        showSelection: showSelection,
        answered: function () { session.answered(); },
        // A new walk: nothing of the last one's edits goes on.
        reset: function () {
          if (box) endBox();
          session.reset();
          drag = null;
          drawAfterDrag = false;
          selected = -1;
        },
        state: function () {
          return {
            selected: selected,
            dragging: drag !== null,
            cornerPixels: cornerHandles.map(pixels),
            sidePixels: sideHandles.map(pixels)
          };
        }
      };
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
      clear: function () {
        edit.reset();
        trackLayer.clearLayers();
        fieldLayer.clearLayers();
        drawn = { corners: [], wgs84: [], revision: 0, editable: false, datum: track.datum() };
        outline = [];
        cornerHandles = [];
        sideHandles = [];
      },
      draw: function (points, vehicle) { drawTrack(points, vehicle, true); },
      redraw: function () { if (track.isDrawn()) drawTrack(track.points(), track.isVehicle(), false); },
      drawField: drawField,
      answered: edit.answered,
      editState: edit.state,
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
    resetHooks.forEach(function (fn) { fn(); });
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

  // Where the track drawn last has gaps between its segments: the indices of
  // the points (in the order given) at which segments begin, as "3,120".
  // The track is drawn again with each gap dashed, the view left as it is.
  global.OstrelTrackGaps = function (listText) {
    track.setGaps(listText);
    view.redraw();
  };

  // The field fitted to the walk, as one JSON text (ostrel-field.js), drawn
  // over the walk in place of the last one; a text that is not a field
  // leaves none drawn.
  global.OstrelShowField = function (fieldJson) {
    field.show(fieldJson);
    view.answered();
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
  // track), "gaps": the points that begin segments (OstrelTrackGaps), "datum": "WGS84"|"GCJ02", "ignored": points refused as not
  // numbers, "source": the id of the base map shown or null, "zoom": the
  // map's zoom or null, "sources": the ids offered, "notice": the notice
  // shown, or "", "focus": the id of the element that has the keyboard
  // while the page has it, or "", "field": {"shown": a field was given,
  // "fitted", "labels": ["J1", ...], "corners": in the tiles' datum,
  // "removedMarks": how many, "refused": calls refused since the reset,
  // "editable", "revision", "byHand" as given, "excludedMarks": how many,
  // "selected": the selected corner or -1, "dragging": a handle is being
  // dragged, "cornerPixels" and "sidePixels": [[x, y], ...] the centres of
  // the corners' and the sides' handles in the page's viewport (CSS
  // pixels), none when the field is not editable}}. A field given during a
  // drag is reported at once, its handles once the drag is over.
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
    var editing = view.editState();
    for (var key in editing) state.field[key] = editing[key];
    return JSON.stringify(state);
  };
})(this);
