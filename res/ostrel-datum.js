// Map datums of the track: WGS-84 (the device), GCJ-02 (the national datum)
// and BD-09 (the datum of the points the program hands to this page).
//
// The forward conversion is the one the program runs before it calls the
// page, written with the same constants and in the same order of arithmetic,
// so that both sides agree to the last bit the engines' sin and cos allow.
// The page needs the other direction: the tiles expect WGS-84 (OpenStreetMap
// and most others) or GCJ-02, so each BD-09 point is taken back by iterating
// the forward conversion until it reproduces the point.
//
// Positions are decimal degrees, latitude first; functions return
// [latitude, longitude]. Pure functions: no state, no DOM, no Leaflet.
// A classic script (no module loader is needed): it defines the
// global OstrelDatum, and under Node it is also a CommonJS module.
var OstrelDatum = (function () {
  'use strict';

  // Stage 1, WGS-84 to GCJ-02: Krasovsky 1940 ellipsoid and the published
  // shift series around (35 N, 105 E), applied inside a fixed rectangle.
  var PI = 3.141592653589793;
  var KRASOVSKY_A = 6378245.0;                 // semi-major axis, metres
  var KRASOVSKY_E2 = 0.006693421622965943;     // first eccentricity squared
  var SERIES_ORIGIN_LONGITUDE = 105.0;
  var SERIES_ORIGIN_LATITUDE = 35.0;
  var REGION_WEST = 72.004;
  var REGION_EAST = 137.8347;
  var REGION_SOUTH = 0.8293;
  var REGION_NORTH = 55.8271;

  // Stage 2, GCJ-02 to BD-09: k is pi * 3000 / 180.
  var BD_K = 52.35987755982988;
  var BD_RADIUS_TERM = 0.00002;
  var BD_ANGLE_TERM = 0.000003;
  var BD_LONGITUDE_OFFSET = 0.0065;
  var BD_LATITUDE_OFFSET = 0.006;

  // The iteration stops once a step moves the point by less than this
  // (about a micrometre), far inside the 1e-8 degrees the page promises.
  var INVERSE_TOLERANCE = 1e-11;
  var INVERSE_MAX_STEPS = 50;

  // Bounds are inside; the order of the tests is the device's.
  function isOutsideShiftRegion(latitude, longitude) {
    if (longitude < REGION_WEST) return true;
    if (longitude > REGION_EAST) return true;
    if (latitude < REGION_SOUTH) return true;
    if (latitude > REGION_NORTH) return true;
    return false;
  }

  // x is the longitude less 105, y the latitude less 35 (degrees); the result
  // is metres on the Krasovsky ellipsoid. Two thirds stays "* 2.0 / 3.0":
  // a rounded 0.666... would change the last digits.
  function latitudeShiftSeries(x, y) {
    var r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * Math.sqrt(Math.abs(x));
    r += (20.0 * Math.sin(6.0 * x * PI) + 20.0 * Math.sin(2.0 * x * PI)) * 2.0 / 3.0;
    r += (20.0 * Math.sin(y * PI) + 40.0 * Math.sin(y / 3.0 * PI)) * 2.0 / 3.0;
    r += (160.0 * Math.sin(y / 12.0 * PI) + 320.0 * Math.sin(y * PI / 30.0)) * 2.0 / 3.0;
    return r;
  }

  function longitudeShiftSeries(x, y) {
    var r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * Math.sqrt(Math.abs(x));
    r += (20.0 * Math.sin(6.0 * x * PI) + 20.0 * Math.sin(2.0 * x * PI)) * 2.0 / 3.0;
    r += (20.0 * Math.sin(x * PI) + 40.0 * Math.sin(x / 3.0 * PI)) * 2.0 / 3.0;
    r += (150.0 * Math.sin(x / 12.0 * PI) + 300.0 * Math.sin(x / 30.0 * PI)) * 2.0 / 3.0;
    return r;
  }

  // The stage-1 shift without the region test: smooth everywhere, which is
  // what the inverse iteration needs.
  function applyNationalShift(latitude, longitude) {
    // x, y series arguments; r latitude in radians; dPhi, dLambda in degrees
    var x = longitude - SERIES_ORIGIN_LONGITUDE;
    var y = latitude - SERIES_ORIGIN_LATITUDE;
    var dPhiMetres = latitudeShiftSeries(x, y);
    var dLambdaMetres = longitudeShiftSeries(x, y);
    var r = latitude / 180.0 * PI;
    var s = Math.sin(r);
    var m = 1.0 - KRASOVSKY_E2 * s * s;
    var q = Math.sqrt(m);
    var dPhi = (dPhiMetres * 180.0) / (((1.0 - KRASOVSKY_E2) * KRASOVSKY_A) / (m * q) * PI);
    var dLambda = (dLambdaMetres * 180.0) / ((KRASOVSKY_A / q) * Math.cos(r) * PI);
    return [latitude + dPhi, longitude + dLambda];
  }

  // Stage 1: WGS-84 to GCJ-02; outside the region the point passes unchanged.
  function shiftToNationalDatum(latitude, longitude) {
    if (isOutsideShiftRegion(latitude, longitude)) return [latitude, longitude];
    return applyNationalShift(latitude, longitude);
  }

  // Stage 2: GCJ-02 to BD-09, polar form; Math.atan2(0, 0) is 0 as required.
  function shiftToMapServiceDatum(latitude, longitude) {
    var R = Math.sqrt(longitude * longitude + latitude * latitude) +
            BD_RADIUS_TERM * Math.sin(latitude * BD_K);
    var theta = Math.atan2(latitude, longitude) + BD_ANGLE_TERM * Math.cos(longitude * BD_K);
    return [R * Math.sin(theta) + BD_LATITUDE_OFFSET, R * Math.cos(theta) + BD_LONGITUDE_OFFSET];
  }

  // WGS-84 to BD-09, both stages in this order.
  function convertToMapDatum(latitude, longitude) {
    var national = shiftToNationalDatum(latitude, longitude);
    return shiftToMapServiceDatum(national[0], national[1]);
  }

  // Finds p with forward(p) = target. Both stages move a point by a few
  // hundred metres and their Jacobians differ from the identity by a few
  // per cent at most, so stepping by the residual contracts quickly (each
  // step gains about two digits).
  function solveForward(forward, targetLatitude, targetLongitude, startLatitude, startLongitude) {
    var latitude = startLatitude;
    var longitude = startLongitude;
    for (var step = 0; step < INVERSE_MAX_STEPS; ++step) {
      var image = forward(latitude, longitude);
      var dLatitude = targetLatitude - image[0];
      var dLongitude = targetLongitude - image[1];
      latitude += dLatitude;
      longitude += dLongitude;
      if (Math.abs(dLatitude) <= INVERSE_TOLERANCE && Math.abs(dLongitude) <= INVERSE_TOLERANCE) break;
    }
    return [latitude, longitude];
  }

  // BD-09 to GCJ-02.
  function mapServiceToNationalDatum(latitude, longitude) {
    return solveForward(shiftToMapServiceDatum, latitude, longitude,
                        latitude - BD_LATITUDE_OFFSET, longitude - BD_LONGITUDE_OFFSET);
  }

  function distanceSquared(a, b) {
    var dLatitude = a[0] - b[0];
    var dLongitude = a[1] - b[1];
    return dLatitude * dLatitude + dLongitude * dLongitude;
  }

  // GCJ-02 to WGS-84. Stage 1 is cut off at the region's edge, so a GCJ-02
  // point can have a shifted origin inside the region, an unshifted one
  // outside it, both (a thin strip along the east and north edges), or
  // neither (a strip along the west edge). Both candidates are tried: an
  // origin inside wins, since that is where the device is used; where there
  // is no exact origin, the candidate that lands nearer is taken.
  function nationalToWgs84(latitude, longitude) {
    var target = [latitude, longitude];
    var inside = solveForward(applyNationalShift, latitude, longitude, latitude, longitude);
    var insideFits = !isOutsideShiftRegion(inside[0], inside[1]);
    if (insideFits) return inside;
    if (isOutsideShiftRegion(latitude, longitude)) return target;
    var insideMiss = distanceSquared(shiftToNationalDatum(inside[0], inside[1]), target);
    var outsideMiss = distanceSquared(shiftToNationalDatum(latitude, longitude), target);
    return insideMiss <= outsideMiss ? inside : target;
  }

  // BD-09 to the datum of a tile layer: "WGS84" or "GCJ02".
  function fromMapDatum(latitude, longitude, datum) {
    var national = mapServiceToNationalDatum(latitude, longitude);
    if (datum === 'GCJ02') return national;
    return nationalToWgs84(national[0], national[1]);
  }

  // Points [[latitude, longitude], ...] in BD-09 taken back to a tile
  // layer's datum: the one conversion of every point the page draws.
  function pointsFromMapDatum(points, datum) {
    return points.map(function (p) { return fromMapDatum(p[0], p[1], datum); });
  }

  // A position in the datum of one tile layer taken to that of another, by
  // way of BD-09: what the view's centre needs when the base map changes.
  function changeDatum(latitude, longitude, from, to) {
    if (from === to) return [latitude, longitude];
    var bd = from === 'GCJ02' ? shiftToMapServiceDatum(latitude, longitude) : convertToMapDatum(latitude, longitude);
    return fromMapDatum(bd[0], bd[1], to);
  }

  return Object.freeze({
    DATUMS: Object.freeze(['WGS84', 'GCJ02']),
    isOutsideShiftRegion: isOutsideShiftRegion,
    latitudeShiftSeries: latitudeShiftSeries,
    longitudeShiftSeries: longitudeShiftSeries,
    shiftToNationalDatum: shiftToNationalDatum,
    shiftToMapServiceDatum: shiftToMapServiceDatum,
    convertToMapDatum: convertToMapDatum,
    mapServiceToNationalDatum: mapServiceToNationalDatum,
    nationalToWgs84: nationalToWgs84,
    fromMapDatum: fromMapDatum,
    pointsFromMapDatum: pointsFromMapDatum,
    changeDatum: changeDatum
  });
})();

if (typeof module === 'object' && module && module.exports) module.exports = OstrelDatum;
