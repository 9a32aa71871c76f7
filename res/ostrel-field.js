// The field of one import, as the program hands it to the page after the
// walk and after every edit of it: one JSON text (src/road/field_page_call.hpp)
//     {"fitted": true, "corners": [[lat, lon], ...], "removed": [[lat, lon], ...],
//      "editable": true, "revision": 3, "excluded": [[lat, lon], ...], "byHand": false,
//      "cornersWgs84": [[lat, lon], ...]}
// corners J1, J2, ... in order, removed the fixes the cleaning left out,
// excluded those the user left out by hand, all BD-09 like the walk's
// points. cornersWgs84, where given, are the same corners in WGS-84 to
// nine decimals, which edits start from. It and the four keys before it may
// be absent (false, 0, none, false):
// editable, the corners can be moved on the map (a fitted field only);
// revision, the program's number for this state of the field, which every
// edit the page sends names; byHand, the corners were placed by hand. This
// part checks the text and keeps the field in the tiles' datum; drawing is
// done by ostrel-map.js. No DOM and no Leaflet here, so it runs under Node
// too.
//
// The text is data: JSON.parse reads it and nothing else looks at it as
// code or markup. Anything malformed is refused whole (with a console
// warning) rather than drawn in part: a field with a corner missing would be
// a wrong field, drawn as if it were right.
var OstrelField = (function (datumFunctions, trackFunctions) {
  'use strict';

  // The program's own bounds: a field has at most kMostSides corners
  // (src/field) and the call carries at most kMostRemovedMarks removed
  // fixes, and as many left out by hand (src/road/field_page_call.hpp);
  // tests/page holds them equal.
  var MOST_CORNERS = 200;
  var MOST_REMOVED = 2000;
  // Far more than the longest text those make ("[-90.000000,-180.000000]"
  // a point), so that no text is parsed whose arrays would be refused.
  var MOST_TEXT = (2 * MOST_CORNERS + 2 * MOST_REMOVED) * 64 + 256;
  var FEWEST_CORNERS = 3;

  // [[latitude, longitude], ...] as numbers in range, or null.
  function checkedPoints(value, most) {
    if (!Array.isArray(value) || value.length > most) return null;
    var points = [];
    for (var i = 0; i < value.length; ++i) {
      var p = value[i];
      if (!Array.isArray(p) || p.length !== 2 || typeof p[0] !== 'number' || typeof p[1] !== 'number') return null;
      var latitude = trackFunctions.parseDegrees(p[0], 90);
      var longitude = trackFunctions.parseDegrees(p[1], 180);
      if (latitude === null || longitude === null) return null;
      points.push([latitude, longitude]);
    }
    return points;
  }

  // An optional key: its value, the default when it is absent, or undefined
  // when it is there but not what check accepts.
  function optional(value, fallback, check) {
    if (value === undefined) return fallback;
    return check(value) ? value : undefined;
  }

  function isBoolean(value) { return typeof value === 'boolean'; }
  function isRevision(value) { return typeof value === 'number' && Number.isSafeInteger(value) && value >= 0; }

  // The call's argument as {fitted, corners, removed, editable, revision,
  // excluded, byHand}, or null when it is not one: a fitted field has three
  // corners at least, any other none, and only a fitted field is editable.
  function parse(text) {
    if (typeof text !== 'string' || text.length > MOST_TEXT) return null;
    var value;
    try {
      value = JSON.parse(text);
    } catch (e) {
      return null;
    }
    if (!value || typeof value !== 'object' || Array.isArray(value) || typeof value.fitted !== 'boolean') return null;
    var corners = checkedPoints(value.corners, MOST_CORNERS);
    var removed = checkedPoints(value.removed, MOST_REMOVED);
    var excluded = value.excluded === undefined ? [] : checkedPoints(value.excluded, MOST_REMOVED);
    var cornersWgs84 = value.cornersWgs84 === undefined ? null : checkedPoints(value.cornersWgs84, MOST_CORNERS);
    if (value.cornersWgs84 !== undefined && (!cornersWgs84 || !corners || cornersWgs84.length !== corners.length)) {
      return null;
    }
    var editable = optional(value.editable, false, isBoolean);
    var revision = optional(value.revision, 0, isRevision);
    var byHand = optional(value.byHand, false, isBoolean);
    if (!corners || !removed || !excluded) return null;
    if (editable === undefined || revision === undefined || byHand === undefined) return null;
    if (value.fitted ? corners.length < FEWEST_CORNERS : corners.length !== 0) return null;
    if (editable && !value.fitted) return null;
    return { fitted: value.fitted, corners: corners, removed: removed, editable: editable,
             revision: revision + 0 /* -0 as 0 */, excluded: excluded, byHand: byHand,
             cornersWgs84: cornersWgs84 };
  }

  // Corners are named as boundary tables name them, in the order given.
  function cornerLabel(index) {
    return 'J' + (index + 1);
  }

  // datum: the tiles' datum, as for the track; it changes with the base map
  // (setDatum), and the field with it.
  function create(datum, warn) {
    var given = null;    // the parsed call: BD-09
    var corners = [];    // in the tiles' datum
    var removed = [];
    var excluded = [];
    var wgs84 = [];      // the corners in WGS-84, as edits name them
    var refused = 0;

    function labels() {
      return corners.map(function (p, k) { return cornerLabel(k); });
    }

    function convert() {
      corners = given ? datumFunctions.pointsFromMapDatum(given.corners, datum) : [];
      removed = given ? datumFunctions.pointsFromMapDatum(given.removed, datum) : [];
      excluded = given ? datumFunctions.pointsFromMapDatum(given.excluded, datum) : [];
      if (given && given.cornersWgs84) {
        wgs84 = given.cornersWgs84;
      } else {
        wgs84 = datum === 'WGS84' || !given ? corners : datumFunctions.pointsFromMapDatum(given.corners, 'WGS84');
      }
    }

    function copies(points) {
      return points.map(function (p) { return [p[0], p[1]]; });
    }

    return {
      // Returns whether the text was a field; one that is not leaves none.
      show: function (text) {
        given = parse(text);
        if (!given) {
          ++refused;
          warn('OstrelShowField: not a field: ' +
               (typeof text === 'string' ? text.length + ' characters' : typeof text));
        }
        convert();
        return given !== null;
      },

      clear: function () {
        given = null;
        refused = 0;
        convert();
      },

      setDatum: function (newDatum) {
        datum = newDatum;
        convert();
      },

      datum: function () { return datum; },
      isShown: function () { return given !== null; },
      isFitted: function () { return given !== null && given.fitted; },
      isEditable: function () { return given !== null && given.editable; },
      // 0 until the program numbers a field.
      revision: function () { return given ? given.revision : 0; },
      // Copies, as the track gives them.
      corners: function () { return copies(corners); },
      wgs84Corners: function () { return copies(wgs84); },
      removed: function () { return copies(removed); },
      excluded: function () { return copies(excluded); },
      labels: labels,

      // For OstrelMapState: corners in the tiles' datum, removed and
      // excluded fixes as counts, refused the calls refused since the last
      // reset.
      state: function () {
        return {
          shown: given !== null,
          fitted: given !== null && given.fitted,
          labels: labels(),
          corners: corners,
          removedMarks: removed.length,
          refused: refused,
          editable: given !== null && given.editable,
          revision: given ? given.revision : 0,
          byHand: given !== null && given.byHand,
          excludedMarks: excluded.length
        };
      }
    };
  }

  return Object.freeze({
    MOST_CORNERS: MOST_CORNERS,
    MOST_REMOVED: MOST_REMOVED,
    parse: parse,
    create: create
  });
})(typeof OstrelDatum !== 'undefined' ? OstrelDatum : require('./ostrel-datum.js'),
   typeof OstrelTrack !== 'undefined' ? OstrelTrack : require('./ostrel-track.js'));

if (typeof module === 'object' && module && module.exports) module.exports = OstrelField;
