// What the window's notice line says: one line of Chinese that names the
// file and says what happened, for each way a command the user gave can end
// short of what was asked. The window shows these texts; it words none of
// its own. Empty where there is nothing to say.
#pragma once

#include <string>

#include "field_edit.hpp"
#include "field_edit_file.hpp"
#include "import_road.hpp"
#include "loaded_measurement.hpp"
#include "outcome.hpp"
#include "report_printing.hpp"
#include "window_snapshot.hpp"

namespace ostrel {

// After an import of `path`, as RunImport ended it into `measurement`.
// `shownName` is the file whose track and results the plot and the results
// area show (empty: what start-up put there). The notice names the file and
// the reason (DescribeLoadFailureInChinese), and says what the window still
// shows: a refused path leaves the map, the plot and the results as they
// were; a file that cannot be opened leaves the map reset and the plot and
// the results as they were. A file read whole has nothing to say, unless it
// is without a single usable point (a log whose receiver never had a fix, a
// device file of no data line), whose track is then empty; or a log of
// several tracks (TracksNotice); or of waypoints only, which the notice
// offers to make a field (以航点围成地块), or has made one.
std::string ImportNotice(const std::string& path, const ImportResult& result, const LoadedMeasurement& measurement,
                         const std::string& shownName);

// A log of several tracks: how many, which is shown (its name), and how to
// step through them; empty for a file of one.
std::string TracksNotice(const std::string& path, const LoadedMeasurement& measurement);

// Why there is no previous (`step` < 0) or next track to show.
std::string NoOtherTrackNotice(const LoadedMeasurement& measurement, int step);

// A drop of several files: only the first is opened. `first` is its notice
// (empty when it opened well), `others` how many were left.
std::string DropNotice(const std::string& firstPath, const std::string& firstNotice, int others);

// Why a window picture was not written to `path`; empty for a picture saved.
std::string PictureNotice(const std::string& path, const PictureSave& save);

// Why the current measurement was not exported.
enum class ExportFailure {
    NoExportFormat,  // the extension names none of .geojson, .kml, .gpx, .csv
    NothingToExport, // no measurement loaded: none imported yet, or the last failed
    CannotWrite,     // the file could not be written; the errno says why
};
std::string ExportNotice(const std::string& path, ExportFailure failure, int errorNumber,
                         const LoadedMeasurement& measurement);
// The format holds a field only (CASS, the exchange file), and the walk is
// none: why (its status's words).
std::string NoFieldExportNotice(const std::string& path, const FittedField& field);

// After an import read whole: what became of the edit beside the file, or
// "" when there was none. An edit applied names what it changed and when
// it was saved ("已载入对“X”的修改……"); one that cannot be used names its
// fault, and the field is then the one fitted to the walk.
std::string EditOpenedNotice(const std::string& path, const FieldEditRead& edit, const CornerChanges& changes);

// The edit could not be kept beside the file (a folder that cannot be
// written, a full disk): it stands in the window until the program ends.
std::string EditNotSavedNotice(const std::string& path, const Failure& failure);

// Why the field report was not printed; empty for a report printed or a
// print dialog the user closed.
std::string ReportNotice(const ReportPrinting& printing, const LoadedMeasurement& measurement);

}  // namespace ostrel
