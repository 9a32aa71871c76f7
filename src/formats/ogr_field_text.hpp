// A feature's field set from the text a table gives for it, as the field's
// type reads it; the writers of GIS layers (the summary's, the Shapefile's)
// hold their values as text.
#pragma once

#include <ogr_api.h>

#include <string>

namespace ostrel {

// Empty text is null. Integers and reals are read the C way (std::from_chars);
// a date "YYYY-MM-DD" (null when it is none); a date and time, and text, as
// given (OGR reads ISO 8601 with its zone).
void SetFieldFromText(OGRFeatureH feature, int field, OGRFieldType type, const std::string& text);

}  // namespace ostrel
