// Editing the field on the map: what the page tells the program about it.
// The program owns the edit, its undo history and its figures; the page
// only says what the user did, as the text
//     field-edit:{"verb":"move","revision":3,"corner":1,"at":[30.52,114.32]}
// posted to the program (src/road/field_edit_message.hpp), and the program
// answers with the new field (OstrelShowField). Positions are WGS-84
// [latitude, longitude], whatever the datum of the tiles shown; revision is
// that of the field the user was looking at, so that the program can tell
// an edit of a field it has since replaced.
//
// Verbs: preview-move and preview-add while a corner is dragged (at most
// one an animation frame); move, add, remove, leave-out, undo and redo,
// which change the field; context, the right click the program's menu
// answers. After a change is sent the page sends no other until the
// program's answer arrives, or ANSWER_WAIT_MS passed: what comes meanwhile
// (a held key's repeats) is dropped, as the program would drop it as stale.
//
// No DOM and no Leaflet here, so it runs under Node too; ostrel-map.js
// turns the mouse and the keys into these.
var OstrelEdit = (function (datumFunctions) {
  'use strict';

  // The program's bounds (src/road/field_edit_message.hpp); tests/page
  // holds them equal.
  var MESSAGE_PREFIX = 'field-edit:';
  var MOST_MESSAGE_BYTES = 4096;
  var ANSWER_WAIT_MS = 1500;

  // The WGS-84 ellipsoid, for nudging a corner by metres.
  var WGS84_A = 6378137.0;
  var WGS84_F = 1 / 298.257223563;
  var WGS84_E2 = WGS84_F * (2 - WGS84_F);

  // What Ctrl+Arrow moves a corner by, and Ctrl+Shift+Arrow.
  var NUDGE_METRES = 1;
  var FINE_NUDGE_METRES = 0.1;

  // A point in the tiles' datum, in WGS-84. At the poles, far from the
  // shift's region, the search for a shifted origin finds no number; a
  // point there is its own origin.
  function toWgs84(point, datum) {
    if (datum !== 'GCJ02') return [point[0], point[1]];
    var origin = datumFunctions.nationalToWgs84(point[0], point[1]);
    return isFinite(origin[0]) && isFinite(origin[1]) ? origin : [point[0], point[1]];
  }

  function clamp(value, limit) {
    return Math.max(-limit, Math.min(limit, value));
  }

  // A box [south, west, north, east] in the tiles' datum, in WGS-84: the
  // least box holding its four corners taken over, since the shift turns
  // and stretches it a little (a box of no height would come out upside
  // down from two corners). Cut to the Earth's degrees first, which the
  // view of a map zoomed out to copies of the world goes past.
  function boxToWgs84(box, datum) {
    var south = clamp(box[0], 90), west = clamp(box[1], 180);
    var north = clamp(box[2], 90), east = clamp(box[3], 180);
    var corners = [[south, west], [south, east], [north, west], [north, east]].map(function (p) {
      return toWgs84(p, datum);
    });
    var latitudes = corners.map(function (p) { return p[0]; });
    var longitudes = corners.map(function (p) { return p[1]; });
    return [Math.min.apply(null, latitudes), Math.min.apply(null, longitudes),
            Math.max.apply(null, latitudes), Math.max.apply(null, longitudes)];
  }

  // A WGS-84 point moved by metres north and east, on the ellipsoid's
  // radii of curvature at it: exact to far below a millimetre over a metre.
  function offsetMetres(point, north, east) {
    var phi = point[0] * Math.PI / 180;
    var s = Math.sin(phi);
    var w = Math.sqrt(1 - WGS84_E2 * s * s);
    var meridian = WGS84_A * (1 - WGS84_E2) / (w * w * w);
    var primeVertical = WGS84_A / w;
    return [point[0] + north / meridian * 180 / Math.PI,
            point[1] + east / (primeVertical * Math.cos(phi)) * 180 / Math.PI];
  }

  // The text of one message: the verb, the revision, then the verb's own
  // keys in the order given. Numbers as JSON writes them, every digit kept.
  function messageText(verb, revision, fields) {
    var message = { verb: verb, revision: revision };
    var keys = fields ? Object.keys(fields) : [];
    for (var i = 0; i < keys.length; ++i) message[keys[i]] = fields[keys[i]];
    return MESSAGE_PREFIX + JSON.stringify(message);
  }

  // The letter of a key whatever the keyboard's layout writes on it: the
  // key's own letter when it has one, else the key's place (KeyJ).
  function letterOf(event) {
    var key = typeof event.key === 'string' ? event.key : '';
    if (/^[A-Za-z]$/.test(key)) return key.toLowerCase();
    var code = typeof event.code === 'string' ? event.code : '';
    return /^Key[A-Z]$/.test(code) ? code.charAt(3).toLowerCase() : '';
  }

  var ARROWS = { ArrowUp: [1, 0], ArrowDown: [-1, 0], ArrowRight: [0, 1], ArrowLeft: [0, -1] };

  // What a key pressed on the map asks of the field, or null when it is not
  // one of the field's keys:
  //   {kind: "select", step: 1 | -1}   J, Shift+J
  //   {kind: "nudge", north, east}     Ctrl+Arrow (metres), Ctrl+Shift+Arrow
  //   {kind: "remove"}                 Delete, Backspace
  //   {kind: "insert"}                 Insert
  //   {kind: "deselect"}               Escape
  //   {kind: "undo"} / {kind: "redo"}  Ctrl+Z / Ctrl+Shift+Z, Ctrl+Y
  // Arrows alone are the map's (they pan it), as are + and -.
  function keyAction(event) {
    if (!event || event.isComposing || event.altKey || event.metaKey) return null;
    var key = event.key;
    if (event.ctrlKey) {
      if (Object.prototype.hasOwnProperty.call(ARROWS, key)) {
        var metres = event.shiftKey ? FINE_NUDGE_METRES : NUDGE_METRES;
        return { kind: 'nudge', north: ARROWS[key][0] * metres, east: ARROWS[key][1] * metres };
      }
      var letter = letterOf(event);
      if (letter === 'z') return { kind: event.shiftKey ? 'redo' : 'undo' };
      if (letter === 'y' && !event.shiftKey) return { kind: 'redo' };
      return null;
    }
    if (key === 'Delete' || key === 'Backspace') return event.shiftKey ? null : { kind: 'remove' };
    if (key === 'Insert') return event.shiftKey ? null : { kind: 'insert' };
    if (key === 'Escape') return { kind: 'deselect' };
    if (letterOf(event) === 'j') return { kind: 'select', step: event.shiftKey ? -1 : 1 };
    return null;
  }

  // The messages of one page. env: post(text); requestFrame(fn) and
  // cancelFrame(id), or none (each preview is then sent at once);
  // setTimer(fn, ms) and clearTimer(id); waitOver(), called when the
  // program did not answer in time.
  function create(env) {
    var waiting = false;
    var waitTimer = null;
    var frame = null;
    var queued = null;   // the preview the next frame sends

    function send(text) {
      if (text.length > MOST_MESSAGE_BYTES) return false;
      env.post(text);
      return true;
    }

    function flush() {
      frame = null;
      var text = queued;
      queued = null;
      if (text !== null && !waiting) send(text);
    }

    function dropPreview() {
      queued = null;
      if (frame !== null && env.cancelFrame) env.cancelFrame(frame);
      frame = null;
    }

    function stopWaiting() {
      if (waitTimer !== null) env.clearTimer(waitTimer);
      waitTimer = null;
      waiting = false;
    }

    return {
      // A preview, sent with the next frame in place of any before it.
      preview: function (verb, revision, fields) {
        if (waiting) return false;
        queued = messageText(verb, revision, fields);
        if (!env.requestFrame) {
          flush();
        } else if (frame === null) {
          frame = env.requestFrame(flush);
        }
        return true;
      },

      // A change of the field; returns whether it was sent.
      commit: function (verb, revision, fields) {
        dropPreview();
        if (waiting || !send(messageText(verb, revision, fields))) return false;
        waiting = true;
        waitTimer = env.setTimer(function () {
          waitTimer = null;
          waiting = false;
          env.waitOver();
        }, ANSWER_WAIT_MS);
        return true;
      },

      // A message that changes nothing, sent at once.
      tell: function (verb, revision, fields) {
        return send(messageText(verb, revision, fields));
      },

      // The program called with a field: its answer, or news of its own.
      answered: stopWaiting,
      dropPreview: dropPreview,
      isWaiting: function () { return waiting; },
      reset: function () {
        dropPreview();
        stopWaiting();
      }
    };
  }

  return Object.freeze({
    MESSAGE_PREFIX: MESSAGE_PREFIX,
    MOST_MESSAGE_BYTES: MOST_MESSAGE_BYTES,
    ANSWER_WAIT_MS: ANSWER_WAIT_MS,
    NUDGE_METRES: NUDGE_METRES,
    FINE_NUDGE_METRES: FINE_NUDGE_METRES,
    toWgs84: toWgs84,
    boxToWgs84: boxToWgs84,
    offsetMetres: offsetMetres,
    messageText: messageText,
    keyAction: keyAction,
    create: create
  });
})(typeof OstrelDatum !== 'undefined' ? OstrelDatum : require('./ostrel-datum.js'));

if (typeof module === 'object' && module && module.exports) module.exports = OstrelEdit;
