// The map page: the three functions the program calls, and the Leaflet map
// they draw on. The program calls, in this order, BDMap_Rst(mode), then
// BDMap_PopPoints(lat, lon) once per point (BD-09, "%lf" texts), then
// BSMap_Stack2PolyLine(); each call must leave the page ready for the next,
// whatever it was given.
(function (global) {
  'use strict';

  var config = global.OstrelMapConfig || {};
  var datum = String(config.datum || 'WGS84').toUpperCase();
  if (OstrelDatum.DATUMS.indexOf(datum) < 0) {
    console.warn('map-config.js: unknown datum ' + JSON.stringify(config.datum) + ', using WGS84');
    datum = 'WGS84';
  }

  var OUTLINE_STYLE = { color: '#d7301f', weight: 3, opacity: 0.9, fillColor: '#fc8d59', fillOpacity: 0.25 };
  var ROUTE_STYLE = { color: '#2166ac', weight: 4, opacity: 0.9 };
  var START_STYLE = { radius: 5, color: '#ffffff', weight: 2, fillColor: '#1a9850', fillOpacity: 1 };
  var END_STYLE = { radius: 8, color: '#ffffff', weight: 2, fillColor: '#d73027', fillOpacity: 1 };
  var FIT_PADDING = [24, 24];
  var SINGLE_POINT_ZOOM = 17;
  var MAX_ZOOM = config.maxZoom || 18;

  var track = OstrelTrack.create(datum, function (text) { console.warn(text); });
  var view = createView(global.L, global.document);

  function showNote(id, visible) {
    var note = global.document && global.document.getElementById(id);
    if (note) note.hidden = !visible;
  }

  // Without Leaflet (a broken install) the page still takes the calls and
  // keeps the track, so the program's import goes on; it only cannot draw.
  function createView(L, document) {
    var container = document && document.getElementById('map');
    if (!L || !container) {
      showNote('no-map-library', true);
      return { clear: function () {}, draw: function () {} };
    }

    var map = L.map(container, { center: [35.0, 105.0], zoom: 4, maxZoom: MAX_ZOOM });
    // Links leave the page for a new window, never replace the map the
    // program is talking to.
    map.attributionControl.setPrefix(
      '<a href="https://leafletjs.com" target="_blank" rel="noopener">Leaflet</a>');
    var tiles = L.tileLayer(config.tileUrl || '', {
      attribution: config.attribution || '',
      maxZoom: MAX_ZOOM
    });
    tiles.on('tileerror', function () { showNote('no-base-map', true); });
    tiles.on('tileload', function () { showNote('no-base-map', false); });
    tiles.addTo(map);
    L.control.scale({ imperial: false }).addTo(map);

    var layer = L.layerGroup().addTo(map);

    return {
      clear: function () { layer.clearLayers(); },

      draw: function (points, vehicle) {
        layer.clearLayers();
        if (points.length === 0) return;
        if (vehicle) {
          layer.addLayer(L.polyline(points, ROUTE_STYLE));
        } else {
          layer.addLayer(L.polygon(points, OUTLINE_STYLE));
          layer.addLayer(L.circleMarker(points[points.length - 1], END_STYLE));
          layer.addLayer(L.circleMarker(points[0], START_STYLE));
        }
        if (points.length === 1) {
          map.setView(points[0], Math.min(SINGLE_POINT_ZOOM, MAX_ZOOM));
        } else {
          map.fitBounds(L.latLngBounds(points), { padding: FIT_PADDING, maxZoom: MAX_ZOOM });
        }
      }
    };
  }

  // "1": vehicle track, drawn as a route line; "0": field measurement, drawn
  // as its outline with start and end marked.
  global.BDMap_Rst = function (mode) {
    track.reset(mode);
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

  // For tests and diagnostics, as JSON text: {"mode": "0"|"1", "received":
  // [[bdLat, bdLon], ...] as parsed, "points": the same in the tiles' datum,
  // "drawn": BSMap_Stack2PolyLine ran since the last reset (also for an empty
  // track), "datum": "WGS84"|"GCJ02", "ignored": points refused as not numbers}.
  global.OstrelMapState = function () {
    return track.stateJson();
  };
})(this);
