// The summary as GIS layers, written through GDAL/OGR in WGS-84 (EPSG:4326,
// longitude first):
//   - a GeoPackage with the layers `fields` (a polygon for each measurement
//     of a field, its walked outline closed), `tracks` (a line for each
//     measurement read), `parcels` (a polygon for each field fitted, its
//     corners closed, counter-clockwise) and `skipped` (the files skipped
//     and why, a table without shapes); the layers with shapes have a
//     spatial index (R-tree);
//   - or GeoJSON (RFC 7946), one FeatureCollection per layer with shapes, in
//     files beside each other: "<stem>.fields.geojson",
//     "<stem>.tracks.geojson" and "<stem>.parcels.geojson" (GeoJsonLayerPath).
// Every column of the summary is a field of `fields` and `tracks`; a parcel
// has the file's path and the fitted field's columns (field_figures.hpp).
// Each field is typed as its column is (String, Integer, Real,
// Integer(Boolean), DateTime) and the same in every feature. A walked field
// of fewer than three distinct points, or a track of fewer than two, has no
// shape (null), but is there; a walk that was not fitted has no parcel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "summary_output.hpp"

namespace ostrel {

class SummaryLayers : public SummaryOutput {
public:
    // GeoPackage or GeoJson.
    explicit SummaryLayers(SummaryFormat format);
    // Whatever was not committed is removed; the targets stay as they were.
    ~SummaryLayers() override;
    SummaryLayers(const SummaryLayers&) = delete;
    SummaryLayers& operator=(const SummaryLayers&) = delete;

    // Starts the files for `target` in a staging folder beside it; a failure
    // names the target when they cannot be made.
    Outcome Open(const std::string& target) override;

    // Writes the row of a file read into its layers, or of a file skipped
    // into the `skipped` table (which GeoJSON has not).
    Outcome Add(const SummaryRecord& record) override;

    // Finishes the files (the spatial index is built here) and renames them
    // into place.
    Outcome Commit() override;

    // The paths the output makes or replaces: the staging folder and the
    // targets.
    std::vector<std::string> Paths() const override;

    bool TakesShapes() const override { return true; }

private:
    struct Output;
    SummaryFormat m_format;
    std::unique_ptr<Output> m_output;
};

}  // namespace ostrel
