#include "load_status.hpp"

#include <cstring>
#include <iterator>

#include "input_file.hpp"
#include "measurement.hpp"

namespace ostrel {
namespace {

std::string KindWordList() {
    std::string words;
    const std::size_t count = std::size(kMeasurementKinds);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) words += i + 1 == count ? " or " : ", ";
        words += kMeasurementKinds[i].word;
    }
    return words;
}

// A refusal: why the name is no device file's, and that the content is no log either.
std::string Refusal(const std::string& nameProblem) {
    return "neither a measurement file's name (it has " + nameProblem +
           ") nor a log Ostrel reads (NMEA 0183, GPX, KML or GeoJSON)";
}

std::string Reason(const LoadState& state) {
    switch (state.status) {
        case LoadStatus::NothingLoaded: return "no measurement has been loaded";
        case LoadStatus::Loaded: return "";
        case LoadStatus::NoNmeaInName: return Refusal("no \".nmea\"");
        case LoadStatus::NoKindWord: return Refusal("no kind word: " + KindWordList());
        case LoadStatus::NoStampWord: return Refusal("no \"测量\"");
        case LoadStatus::CannotOpen: return std::string("cannot open: ") + std::strerror(state.error);
        case LoadStatus::NotRegularFile: return "cannot open: not a regular file";
        case LoadStatus::TooLarge:
            return "cannot open: larger than " + std::to_string(kLargestInputFile >> 20) + " MiB";
        case LoadStatus::ReadFailed: return std::string("cannot read: ") + std::strerror(state.error);
        case LoadStatus::MalformedLog: return "cannot read the log";
    }
    return "";
}

}  // namespace

bool IsRefusedByName(LoadStatus status) {
    return status == LoadStatus::NoNmeaInName || status == LoadStatus::NoKindWord ||
           status == LoadStatus::NoStampWord;
}

std::string DescribeLoadFailure(const LoadState& state) {
    std::string text = Reason(state);
    if (!state.detail.empty()) text += (text.empty() ? "" : ": ") + state.detail;
    return text;
}

}  // namespace ostrel
