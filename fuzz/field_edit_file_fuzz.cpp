// The reader of the edit beside a measurement (FILE.ostrel.json) on any text.
// Never a crash, never undefined behaviour, and always an answer that can be
// used as it stands:
//   - applied: no fault; corners none, or 3 to kMostSides positions on Earth
//     that make a field (HandCornersFault), in the file's order; excluded
//     ascending, each once, each a point of the walk; and the writer's text
//     of that edit read again is the same edit;
//   - ignored: a fault, no edit, and the status "ignored: CODE..." with the
//     fault's code and well-formed words for people.
//
// The input's first byte picks the walk the edit is read for:
//   bits 0-2   its number of points (0, 1, 3, 10, 161, 3,600, 86,400, 2^20)
//   bit 3      the measurement's hash is known (kMeasurementHash), so that a
//              hash in the file is compared with it
// and the rest is the file's text.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "field_edit.hpp"
#include "field_edit_file.hpp"
#include "text_checks.hpp"

namespace {

using namespace ostrel;

constexpr std::size_t kWalkPoints[] = {0, 1, 3, 10, 161, 3600, 86400, std::size_t{1} << 20};
constexpr std::string_view kMeasurementHash = "5d41402abc4b2a76b9719d911017c592aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

void CheckApplied(const FieldEditRead& read, std::size_t walkPoints, std::string_view sha256) {
    OSTREL_REQUIRE(read.fault == EditFault::None && read.detail.empty());
    OSTREL_REQUIRE(read.StatusText() == "applied");
    OSTREL_REQUIRE(read.saved.size() <= 64 && read.program.size() <= 64);
    const FieldEdit& edit = read.edit;
    if (edit.corners) {
        OSTREL_REQUIRE(edit.corners->size() >= kFewestHandCorners && edit.corners->size() <= kMostSides);
        for (const GeoPosition& c : *edit.corners) {
            OSTREL_REQUIRE(std::isfinite(c.latitude) && std::isfinite(c.longitude));
            OSTREL_REQUIRE(std::fabs(c.latitude) <= 90.0 && std::fabs(c.longitude) <= 180.0);
        }
        OSTREL_REQUIRE(HandCornersFault(*edit.corners) == CornersFault::None);
    }
    for (std::size_t i = 0; i < edit.excluded.size(); ++i) {
        OSTREL_REQUIRE(edit.excluded[i] < walkPoints);
        OSTREL_REQUIRE(i == 0 || edit.excluded[i] > edit.excluded[i - 1]);
    }

    // What the session would write of it, read again as the next run reads it.
    const std::string text = FieldEditText(edit, FieldEditStamp{read.saved, read.program, std::string(sha256)});
    OSTREL_REQUIRE(testing::IsValidJson(text));
    const FieldEditRead again = ParseFieldEdit(text, walkPoints, sha256);
    OSTREL_REQUIRE(again.state == EditFileState::Applied);
    OSTREL_REQUIRE(again.edit == edit);
}

void CheckIgnored(const FieldEditRead& read) {
    OSTREL_REQUIRE(read.fault != EditFault::None);
    OSTREL_REQUIRE(read.edit.Empty());
    const std::string code = EditFaultCode(read.fault);
    OSTREL_REQUIRE(!code.empty());
    OSTREL_REQUIRE(StartsWith(read.StatusText(), "ignored: " + code));
    OSTREL_REQUIRE(testing::IsValidUtf8(EditFaultWords(read.fault)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t walkPoints = kWalkPoints[data[0] & 7];
    const std::string_view sha256 = (data[0] & 8) ? kMeasurementHash : std::string_view();
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const FieldEditRead read = ParseFieldEdit(text, walkPoints, sha256);
    switch (read.state) {
        case EditFileState::Applied: CheckApplied(read, walkPoints, sha256); break;
        case EditFileState::Ignored: CheckIgnored(read); break;
        // A text is always some edit or the reason it is none.
        case EditFileState::None: OSTREL_REQUIRE(false); break;
    }
    return 0;
}
