// Text of the export files: numbers that do not follow the locale, and
// strings escaped for XML and CSV (JSON's are the core's json_text.hpp).
//
// The exported files are read by other programs on other desktops, so a
// number is always written with a decimal point, whatever LC_NUMERIC says,
// and every string is valid UTF-8: a byte sequence that is not (a file name
// copied from a card in another encoding) becomes U+FFFD rather than a file
// that a strict reader refuses.
#pragma once

#include <string>
#include <string_view>

#include "fixed_text.hpp"  // FormatFixed, FormatShortest

namespace ostrel {

// A number's text with a decimal point added where it has neither a point
// nor an exponent ("220" -> "220.0"): readers that type a field by its
// values, as OGR's GeoJSON driver does, then take it as real in every file,
// whatever its value there.
std::string AsRealText(std::string numberText);

// A coordinate in degrees: seven decimals (about a centimetre, the device's
// own resolution), or more when seven would not read back as the same value.
std::string FormatDegrees(double degrees);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

// Appends `text` as XML character data (fit for elements and quoted
// attributes). Line ends become "\n"; control characters that XML 1.0 does
// not allow become U+FFFD.
void AppendXmlText(std::string& out, std::string_view text);

// Appends `text` as one CSV field (RFC 4180): quoted when it holds a comma,
// a quote or a line end, with quotes doubled.
void AppendCsvField(std::string& out, std::string_view text);

// Appends a text cell (a file name, a reason) as AppendCsvField does, with a
// leading apostrophe when it begins with '=', '+', '-', '@', a tab or a
// carriage return: spreadsheet programs would take such a cell for a formula
// and run it, while with the apostrophe they show the text as it stands.
// Numbers are never written through this.
void AppendCsvText(std::string& out, std::string_view text);

}  // namespace ostrel
