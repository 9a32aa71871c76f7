/*
 * Runs the summary over the listed files again and feeds its records to a GeoPackage writer,
 * committing only if the rows were all handed on and at least one was a measurement.
 */
#include "archive_layers.hpp"

#include "summary_cache.hpp"
#include "summary_layers.hpp"
#include "summary_run.hpp"

namespace ostrel {

Outcome WriteArchiveLayers(const std::vector<std::string>& files, const std::string& target,
                           const std::string& cachePath) {
    SummaryLayers layers(SummaryFormat::GeoPackage);
    if (Outcome opened = layers.Open(target); !opened) return opened;
    // Without its cache the export only takes longer: each file is read again.
    SummaryCache cache;
    const bool cached = !cachePath.empty() && cache.Open(cachePath);
    SummaryRunOptions options;
    options.withShapes = true;
    options.cache = cached ? &cache : nullptr;
    options.ignored = layers.Paths();
    std::size_t read = 0;
    const SummaryRunResult run = RunSummary(
        files,
        [&layers, &read](const SummaryRecord& record) {
            // Records that could not be read still go to the layers; they just don't count towards
            // the check after the run.
            if (record.IsRead()) ++read;
            return layers.Add(record);
        },
        options);
    if (!run.rowsHandedOn) return run.rowsHandedOn;
    if (read == 0) return Failure{target, 0, "none of the files listed is a measurement now"};
    // A failed flush is no reason to refuse the export.
    if (cached) (void)cache.Flush();
    return layers.Commit();
}

}  // namespace ostrel
