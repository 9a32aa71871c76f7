// Names and the whole import road. The input is a name (bytes, mostly UTF-8)
// and the bytes of a file:
//   - ClassifyMeasurementName and ParseMeasurementStamp on the name: a kind
//     exactly for names with ".nmea" and a kind word, a stamp whose fields
//     are what %04d and %02d can read;
//   - RunImport on the file stored under an accepted name (the name made
//     acceptable where it was not) with a recording page: the page is told
//     BDMap_Rst, one BDMap_PopPoints per point of the table, in "%lf" texts,
//     then BSMap_Stack2PolyLine and OstrelShowField with one well-formed JSON
//     text, and the plot is drawn once.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "import_road.hpp"
#include "input_folder.hpp"
#include "measurement_name.hpp"
#include "recording_page.hpp"
#include "text_checks.hpp"
#include "quiet_trace.hpp"

namespace {

using namespace ostrel;

constexpr const char* kKindWords[] = {"面积", "车载", "长宽", "距离"};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void CheckName(const std::string& name) {
    const std::optional<MeasurementKind> kind = ClassifyMeasurementName(name);
    bool anyWord = false;
    for (const char* word : kKindWords) anyWord = anyWord || Contains(name, word);
    OSTREL_REQUIRE(kind.has_value() == (Contains(name, ".nmea") && anyWord));
    if (kind) OSTREL_REQUIRE(Contains(name, kKindWords[static_cast<int>(*kind)]));

    MeasurementStamp stamp{1, 2, 3, 4, 5, 6};
    const MeasurementStamp before = stamp;
    if (ParseMeasurementStamp(name, stamp)) {
        OSTREL_REQUIRE(stamp.year >= -999 && stamp.year <= 9999);
        for (int field : {stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second}) {
            OSTREL_REQUIRE(field >= -9 && field <= 99);
        }
    } else {
        OSTREL_REQUIRE(std::memcmp(&stamp, &before, sizeof stamp) == 0);
    }
}

// A name the file system takes (no '/', no NUL, at most 255 bytes) that the
// road accepts: the kind word, "测量" and ".nmea" are added where missing.
std::string AcceptedName(std::string name, unsigned kindChoice) {
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    std::string suffix;
    if (!ClassifyMeasurementName(name)) suffix += kKindWords[kindChoice % 4];
    if (!Contains(name, "测量")) suffix += "测量";
    if (!Contains(name, ".nmea")) suffix += ".nmea";
    constexpr std::size_t kNameMax = 255;
    if (name.size() + suffix.size() > kNameMax) {
        // Cut the fuzzed part, never the words that make it acceptable.
        suffix = std::string(kKindWords[kindChoice % 4]) + "测量.nmea";
        name.resize(kNameMax - suffix.size());
    }
    return name + suffix;
}

// "%lf" of a finite value: an optional '-', digits, '.', six digits.
bool IsFixedSix(const std::string& text) {
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point == at || text.size() != point + 7) return false;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (i != point && (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

class CountingDisplays : public ImportDisplays {
public:
    void DrawTrackPlot(const Measurement& m) override {
        ++draws;
        OSTREL_REQUIRE(testing::IsValidUtf8(ResultsTextAsUtf8(m.results)));
    }
    int draws = 0;
};

void RunRoad(const std::string& name, const std::string& bytes) {
    const std::string path = fuzzing::WriteInput(name, bytes);

    static LoadedMeasurement* m = new LoadedMeasurement;
    RecordingPageDocument page;
    CountingDisplays displays;
    const ImportOutcome outcome = RunImport(path, [&page] { return &page; }, displays, *m).outcome;
    unlink(path.c_str());

    OSTREL_REQUIRE(outcome == ImportOutcome::Read);
    OSTREL_REQUIRE(displays.draws == 1);
    const int count = m->records.table.count;
    OSTREL_REQUIRE(count >= 0 && count <= kTrackCapacity);
    const std::vector<PageCall>& calls = page.Calls();
    // The walk's calls, then the field drawn over it with one JSON text.
    OSTREL_REQUIRE(calls.size() == static_cast<std::size_t>(count) + 3);
    OSTREL_REQUIRE(calls.front().name == "BDMap_Rst");
    OSTREL_REQUIRE(calls.front().arguments ==
                   std::vector<std::string>{Contains(name, "车载") ? "1" : "0"});
    for (int i = 1; i <= count; ++i) {
        OSTREL_REQUIRE(calls[i].name == "BDMap_PopPoints");
        OSTREL_REQUIRE(calls[i].arguments.size() == 2);
        OSTREL_REQUIRE(IsFixedSix(calls[i].arguments[0]) && IsFixedSix(calls[i].arguments[1]));
    }
    OSTREL_REQUIRE(calls[calls.size() - 2].name == "BSMap_Stack2PolyLine");
    OSTREL_REQUIRE(calls.back().name == "OstrelShowField" && calls.back().arguments.size() == 1);
    OSTREL_REQUIRE(testing::IsValidJson(calls.back().arguments[0]));
    OSTREL_REQUIRE(calls[calls.size() - 2].arguments.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string name = input.ConsumeRandomLengthString(400);
    const unsigned kindChoice = input.ConsumeIntegral<std::uint8_t>();
    CheckName(name);
    RunRoad(AcceptedName(name, kindChoice), input.ConsumeRemainingBytesAsString());
    return 0;
}
