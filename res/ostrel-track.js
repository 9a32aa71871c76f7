// The track of one import, as the program hands it to the page: a mode, then
// BD-09 points one by one as "%lf" texts, then the order to draw. This part
// keeps the points and takes them back to the tiles' datum; drawing is done
// by ostrel-map.js. No DOM and no Leaflet here, so it runs under Node too.
//
// Arguments are data. They are read as numbers by a fixed pattern and never
// reach anything that parses code or markup. A text that is not a plain
// decimal number in range is ignored (with a console warning) instead of
// thrown at the caller: the program only traces failed calls, the rest of the
// track is still worth showing, and the next call works as before.
var OstrelTrack = (function (datumFunctions) {
  'use strict';

  var MODE_FIELD = '0';     // field measurement: the outline
  var MODE_VEHICLE = '1';   // vehicle track: a route line

  // What "%lf" prints ("30.003779", "-0.500000"), and a little more (no
  // digits after the point, exponents, blanks around): nothing that
  // Number() would also accept by accident, such as "", "0x1e", "Infinity".
  var DECIMAL_TEXT = /^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?\s*$/;

  // A latitude or longitude argument as a number, or null when it is not one.
  function parseDegrees(value, limit) {
    var number;
    if (typeof value === 'number') {
      number = value;
    } else if (typeof value === 'string' && value.length <= 64 && DECIMAL_TEXT.test(value)) {
      number = Number(value);
    } else {
      return null;
    }
    if (!isFinite(number) || Math.abs(number) > limit) return null;
    return number;
  }

  function describe(value) {
    if (typeof value !== 'string') return typeof value;
    return JSON.stringify(value.length > 40 ? value.slice(0, 40) + '...' : value);
  }

  // datum: "WGS84" or "GCJ02", the datum the tiles expect; it changes with
  // the base map (setDatum), and the points with it.
  function create(datum, warn) {
    var mode = MODE_FIELD;
    var received = [];   // [bdLatitude, bdLongitude] as parsed
    var points = [];     // the same points in the tiles' datum
    var ignored = 0;
    var drawn = false;
    var gaps = [];       // indices of the points that begin a segment after a gap

    return {
      datum: function () { return datum; },

      // The same BD-09 points, taken back to another datum.
      setDatum: function (newDatum) {
        datum = newDatum;
        points = datumFunctions.pointsFromMapDatum(received, datum);
      },

      // Anything but "1" is a field measurement: the program sends "0" for
      // every kind that is not a vehicle track.
      reset: function (modeText) {
        if (modeText !== MODE_FIELD && modeText !== MODE_VEHICLE) {
          warn('BDMap_Rst: unknown mode ' + describe(modeText) + ', drawing an outline');
        }
        mode = modeText === MODE_VEHICLE ? MODE_VEHICLE : MODE_FIELD;
        received = [];
        points = [];
        ignored = 0;
        drawn = false;
        gaps = [];
      },

      // The points at which the track's segments begin, after a stretch that
      // was not walked: "3,120", increasing, each past the first point and
      // among the points taken. Anything else leaves no gap and is refused;
      // returns whether the list was taken.
      setGaps: function (listText) {
        var taken = [];
        var parts = typeof listText === 'string' && listText !== '' ? listText.split(',') : null;
        for (var i = 0; parts && i < parts.length; ++i) {
          var index = /^[0-9]{1,9}$/.test(parts[i]) ? Number(parts[i]) : NaN;
          if (!(index > 0 && index < points.length && (taken.length === 0 || index > taken[taken.length - 1]))) {
            parts = null;
            break;
          }
          taken.push(index);
        }
        if (!parts) {
          warn('OstrelTrackGaps: not a list of the points that begin segments: ' + describe(listText));
          gaps = [];
          return false;
        }
        gaps = taken;
        return true;
      },
      gaps: function () { return gaps.slice(); },

      // Returns whether the point was taken.
      add: function (latitudeText, longitudeText) {
        var latitude = parseDegrees(latitudeText, 90);
        var longitude = parseDegrees(longitudeText, 180);
        if (latitude === null || longitude === null) {
          ++ignored;
          warn('BDMap_PopPoints: ignored a point that is not a latitude and longitude: ' +
               describe(latitudeText) + ', ' + describe(longitudeText));
          return false;
        }
        received.push([latitude, longitude]);
        points.push(datumFunctions.fromMapDatum(latitude, longitude, datum));
        return true;
      },

      markDrawn: function () { drawn = true; },
      isDrawn: function () { return drawn; },

      mode: function () { return mode; },
      isVehicle: function () { return mode === MODE_VEHICLE; },
      // Copies: whoever draws or reports cannot change the track.
      points: function () { return points.map(function (p) { return [p[0], p[1]]; }); },

      // Read-only view for tests and diagnostics, as JSON text.
      stateJson: function () {
        return JSON.stringify({
          mode: mode,
          received: received,
          points: points,
          drawn: drawn,
          datum: datum,
          ignored: ignored,
          gaps: gaps
        });
      }
    };
  }

  return Object.freeze({
    MODE_FIELD: MODE_FIELD,
    MODE_VEHICLE: MODE_VEHICLE,
    parseDegrees: parseDegrees,
    create: create
  });
})(typeof OstrelDatum !== 'undefined' ? OstrelDatum : require('./ostrel-datum.js'));

if (typeof module === 'object' && module && module.exports) module.exports = OstrelTrack;
