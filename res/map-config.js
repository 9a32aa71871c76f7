// The base map under the track: one setting, read once when the page loads.
//
// tileUrl      tile URL template; give the scheme (https://): the page is
//              loaded from file://, where a "//host/..." URL goes nowhere
// attribution  shown in the map's corner, as the tile provider asks
// maxZoom      the deepest zoom level the provider serves
// datum        the datum the tiles are drawn in: "WGS84" (OpenStreetMap and
//              most providers) or "GCJ02" (the Chinese national datum)
//
// The page admits images only from the hosts named in the img-src of the
// Content-Security-Policy in BMap.html: a tile server on another host must be
// added there as well.
var OstrelMapConfig = {
  tileUrl: 'https://tile.openstreetmap.org/{z}/{x}/{y}.png',
  attribution: '&copy; <a href="https://www.openstreetmap.org/copyright" target="_blank" rel="noopener">OpenStreetMap</a> contributors',
  maxZoom: 19,
  datum: 'WGS84'
};
