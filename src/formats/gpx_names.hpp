// The names of a GPX file's tracks or routes, read from the text itself in
// one quick pass, so that a file of many tracks is not parsed a second time
// for them alone.
//
// The name of the N-th <trk> (or <rte>) element, at whatever depth GDAL's GPX
// driver counts it (also inside another element's extensions), is the text
// of its first <name> child (a point's <name>, a level deeper, is not the
// track's). A prefixed "gpx:trk" is no track to GDAL, nor here. The text is as an XML parser gives it: character and
// the five predefined entity references replaced, CDATA sections taken as
// they stand, white space kept. Comments, CDATA sections and processing
// instructions are stepped over, so that a "<trk>" inside one is no track.
//
// No answer (none) where the quick pass cannot stand for a parser's: a
// document with a DOCTYPE (which may declare entities of its own), an entity
// reference other than those above, or markup the pass cannot follow (a
// comment or CDATA section without its end). The caller then asks GDAL.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// `element` is "trk" or "rte".
std::optional<std::vector<std::string>> ScanGpxNames(std::string_view document, std::string_view element);

}  // namespace ostrel
