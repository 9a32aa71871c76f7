// The gx:Tracks of a KML document, read with expat before GDAL reads the
// document, for two things GDAL's LIBKML driver does not do:
// - It keeps only a gx:Track's first and last <when> (as the feature's begin
//   and end); the scan keeps every one with the position it belongs to.
// - GDAL before 3.8.5 reads past the end of a gx:Track's <when> list when it
//   holds fewer <when> than <gx:coord> (Google's location history has none):
//   a crash. PadKmlTracks gives the document with empty <when/> elements
//   added to such tracks, which GDAL then reads safely.
// The scan also checks that the document is well-formed XML without entity
// declarations, so that GDAL only ever parses a document expat accepts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// One gx:Track: its positions and its <when> texts, each in document order.
// KML pairs them by position; a track whose counts differ has no usable
// times.
struct KmlTrack {
    std::vector<double> longitudes;  // degrees, NaN where a gx:coord could not be read
    std::vector<double> latitudes;
    std::vector<std::string> whens;  // as written, e.g. "2020-01-01T00:00:00Z"
    // The <when> elements LIBKML is sure to count (those without a
    // namespace prefix), and where the track's end tag starts in the file.
    int unprefixedWhens = 0;
    std::int64_t endTagOffset = 0;

    // More <gx:coord> than <when> that LIBKML is sure to count.
    bool NeedsPadding() const { return static_cast<std::size_t>(unprefixedWhens) < longitudes.size(); }
};

struct KmlTrackScan {
    std::vector<KmlTrack> tracks;
    // Empty when the document is well-formed XML without entity
    // declarations; else expat's reason with its line and column.
    std::string error;
};

// Every gx:Track of the KML document, in document order. Any XML document may
// be scanned: `error` then tells whether it is well-formed. Elements are told
// by their local names (Track, MultiTrack, coord, when) whatever their
// prefix, as LIBKML reads prefixed and unprefixed documents alike. External
// entities are never read.
KmlTrackScan ScanKmlTracks(std::string_view document);

// The document with empty <when/> elements added at the end of every track
// that NeedsPadding, up to its number of positions.
std::string PadKmlTracks(std::string_view document, const KmlTrackScan& scan);

}  // namespace ostrel
