// The map page's edit messages, read and worked into the edit of the area
// sample's field, one after another as the page would post them. Never a
// crash, never undefined behaviour, and after every message:
//   - a message read is one the session can take as it stands: a known verb,
//     its corner no more than kMostSides, its position on Earth, its box the
//     right way round; one not read says why;
//   - the revision goes up by one exactly when the field changed, and an
//     edit that did not change is the edit it was;
//   - the field is fitted, with 3 to kMostSides corners and finite figures,
//     or not fitted and has no corners; corners placed by hand are the
//     edit's, their sides do not cross and they enclose a square metre at
//     least; the fixes left out are the edit's;
//   - a changed field is the one the edit gives worked out afresh from the
//     walk (FieldUnderEdit), its lines for people well-formed UTF-8 with no
//     NaN, its page call one JSON text;
//   - a preview is a field: the corners as dragged, or the field as it
//     stands with the reason the drag would be refused.
// The measurement has no path, so that nothing is saved: the session saves
// beside the file only where there is one.
//
// The input is a byte, then messages, one a line. Bit i % 8 of the byte says
// whether message i is taken as made on the session's revision (so that
// steps reach past the stale check) or keeps the revision it gives. A line
// "reset" is the menu's 恢复拟合 in place of a message.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corner_polygon.hpp"
#include "field_edit.hpp"
#include "field_edit_message.hpp"
#include "field_edit_session.hpp"
#include "field_lines.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "side_selection.hpp"
#include "text_checks.hpp"

namespace {

using namespace ostrel;

// The area sample, read once, and its field as the window first shows it.
struct Opened {
    LoadedMeasurement measurement;
    FittedField field;
    Walk walk;
};

const Opened& AreaSample() {
    static const Opened* opened = [] {
        auto* o = new Opened;
        OSTREL_REQUIRE(LoadMeasurement(OSTREL_AREA_SAMPLE, o->measurement).status == LoadStatus::Loaded);
        o->measurement.path.clear();
        o->field = FieldOfMeasurement(o->measurement).field;
        OSTREL_REQUIRE(o->field.IsFitted());
        o->walk = WalkOf(o->measurement);
        return o;
    }();
    return *opened;
}

void CheckMessage(std::string_view line, const EditMessageRead& read) {
    if (!read.message) {
        OSTREL_REQUIRE(!read.whyNot.empty());
        return;
    }
    OSTREL_REQUIRE(IsEditMessage(line) && line.size() <= kMostEditMessageBytes);
    const EditMessage& m = *read.message;
    switch (m.verb) {
        case EditVerb::PreviewMove:
        case EditVerb::PreviewAdd:
        case EditVerb::Move:
        case EditVerb::Add:
            OSTREL_REQUIRE(std::isfinite(m.at.latitude) && std::isfinite(m.at.longitude));
            OSTREL_REQUIRE(std::fabs(m.at.latitude) <= 90.0 && std::fabs(m.at.longitude) <= 180.0);
            [[fallthrough]];
        case EditVerb::Remove: OSTREL_REQUIRE(m.corner && *m.corner <= kMostSides); break;
        case EditVerb::LeaveOut:
        case EditVerb::Context:
            OSTREL_REQUIRE(m.box.south <= m.box.north && m.box.west <= m.box.east);
            OSTREL_REQUIRE(!m.corner || *m.corner <= kMostSides);
            break;
        case EditVerb::Undo:
        case EditVerb::Redo: break;
    }
}

void CheckField(const FittedField& field) {
    const auto finite = [](double v) { return std::isfinite(v) && v >= 0.0; };
    OSTREL_REQUIRE(finite(field.area) && finite(field.area95) && finite(field.perimeter));
    if (!field.IsFitted()) {
        OSTREL_REQUIRE(field.corners.empty() && !field.byHand);
        return;
    }
    OSTREL_REQUIRE(field.corners.size() >= 3 && field.corners.size() <= kMostSides);
    OSTREL_REQUIRE(field.sideLengths.size() == field.corners.size());
    for (const GeoPosition& c : field.corners) {
        OSTREL_REQUIRE(std::isfinite(c.latitude) && std::isfinite(c.longitude));
        OSTREL_REQUIRE(std::fabs(c.latitude) <= 90.0 && std::fabs(c.longitude) <= 180.0);
    }
    if (field.byHand) {
        OSTREL_REQUIRE(!CornersCross(field.corners));
        OSTREL_REQUIRE(field.area >= kSmallestHandArea && field.area95 == 0.0);
    }
}

bool SameCorners(const std::vector<GeoPosition>& a, const std::vector<GeoPosition>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].latitude != b[k].latitude || a[k].longitude != b[k].longitude) return false;
    }
    return true;
}

// The same corners, perhaps numbered from another one: the boundary order
// is worked out in the plane at the first corner, so ordering ordered
// corners again may start elsewhere.
bool SameCornerSet(std::vector<GeoPosition> a, std::vector<GeoPosition> b) {
    const auto before = [](const GeoPosition& p, const GeoPosition& q) {
        return p.latitude < q.latitude || (p.latitude == q.latitude && p.longitude < q.longitude);
    };
    std::sort(a.begin(), a.end(), before);
    std::sort(b.begin(), b.end(), before);
    return SameCorners(a, b);
}

// The field as it stands against the edit it stands for.
void CheckSession(const FieldEditSession& session, const Opened& sample) {
    const FittedField& field = session.Field();
    const FieldEdit& edit = session.Edit();
    CheckField(field);
    const std::size_t walkPoints = sample.walk.points.size();
    for (std::size_t i = 0; i < edit.excluded.size(); ++i) {
        OSTREL_REQUIRE(edit.excluded[i] < walkPoints);
        OSTREL_REQUIRE(i == 0 || edit.excluded[i] > edit.excluded[i - 1]);
    }
    OSTREL_REQUIRE(field.leftOutFixes == edit.excluded);
    OSTREL_REQUIRE(field.byHand == edit.corners.has_value());
    if (edit.corners) OSTREL_REQUIRE(SameCornerSet(field.corners, *edit.corners));
}

void CheckChanged(const FieldEditSession& session, const EditStep& step, const Opened& sample) {
    OSTREL_REQUIRE(step.saved && !session.SaveFailure());
    const FittedField& field = session.Field();
    const FittedField afresh = FieldUnderEdit(sample.walk, session.Edit()).field;
    OSTREL_REQUIRE(afresh.status == field.status && afresh.area == field.area);
    OSTREL_REQUIRE(SameCorners(afresh.corners, field.corners));

    const std::string lines = FieldResultsLines(field);
    OSTREL_REQUIRE(testing::IsValidUtf8(lines));
    OSTREL_REQUIRE(lines.find("nan") == std::string::npos && lines.find("inf") == std::string::npos);
    const PageCall call = session.FieldCall();
    OSTREL_REQUIRE(call.name == "OstrelShowField" && call.arguments.size() == 1);
    OSTREL_REQUIRE(testing::IsValidJson(call.arguments[0]));
    const std::string revision = "\"revision\":" + std::to_string(session.Revision()) + "}";
    OSTREL_REQUIRE(call.arguments[0].size() >= revision.size() &&
                   call.arguments[0].compare(call.arguments[0].size() - revision.size(), revision.size(), revision) == 0);
}

void CheckStep(const FieldEditSession& session, const EditStep& step, std::uint64_t revisionBefore,
               const FieldEdit& editBefore, const FittedField& fieldBefore, const Opened& sample) {
    CheckSession(session, sample);
    if (step.kind == EditStep::Kind::Changed) {
        OSTREL_REQUIRE(session.Revision() == revisionBefore + 1);
        CheckChanged(session, step, sample);
        return;
    }
    OSTREL_REQUIRE(session.Revision() == revisionBefore);
    OSTREL_REQUIRE(session.Edit() == editBefore);
    OSTREL_REQUIRE(session.Field().area == fieldBefore.area && SameCorners(session.Field().corners, fieldBefore.corners));
    switch (step.kind) {
        case EditStep::Kind::Previewed:
            CheckField(step.preview);
            OSTREL_REQUIRE(step.preview.IsFitted());
            if (step.why.empty()) {
                OSTREL_REQUIRE(step.preview.byHand);
            } else {
                OSTREL_REQUIRE(testing::IsValidUtf8(step.why));
                OSTREL_REQUIRE(step.preview.area == fieldBefore.area);
            }
            OSTREL_REQUIRE(testing::IsValidUtf8(FieldResultsLines(step.preview)));
            break;
        case EditStep::Kind::Refused:
        case EditStep::Kind::Ignored: OSTREL_REQUIRE(!step.why.empty() && testing::IsValidUtf8(step.why)); break;
        case EditStep::Kind::Noted:
        case EditStep::Kind::Changed: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Opened& sample = AreaSample();
    const std::uint8_t onRevision = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    FieldEditSession session(sample.measurement, sample.field, FieldEdit{}, EditFileState::None, "Ostrel fuzz");
    CheckSession(session, sample);
    for (unsigned i = 0; !rest.empty(); ++i) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));

        const std::uint64_t revisionBefore = session.Revision();
        const FieldEdit editBefore = session.Edit();
        const FittedField fieldBefore = session.Field();
        EditStep step;
        if (line == "reset") {
            step = session.Reset();
        } else {
            const EditMessageRead read = ReadEditMessage(line);
            CheckMessage(line, read);
            if (!read.message) continue;
            EditMessage message = *read.message;
            if (onRevision & (1u << (i % 8))) message.revision = session.Revision();
            step = session.Apply(message);
            if (step.kind == EditStep::Kind::Noted) OSTREL_REQUIRE(message.verb == EditVerb::Context);
        }
        CheckStep(session, step, revisionBefore, editBefore, fieldBefore, sample);
    }
    return 0;
}
