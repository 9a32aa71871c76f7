#include "field_edit_session.hpp"

#include <algorithm>
#include <iterator>

#include "corner_polygon.hpp"
#include "earth_position.hpp"
#include "field_lines.hpp"
#include "field_page_call.hpp"
#include "measurement_field.hpp"

namespace ostrel {
namespace {

EditStep Ignored(std::string why) {
    EditStep step;
    step.kind = EditStep::Kind::Ignored;
    step.why = std::move(why);
    return step;
}

EditStep Refused(std::string why) {
    EditStep step;
    step.kind = EditStep::Kind::Refused;
    step.why = std::move(why);
    return step;
}

// Why a step of the user's was not taken, for the notice line.
std::string RefusalOf(EditVerb verb, CornersFault fault) {
    const char* what = verb == EditVerb::Add ? "界址点未添加" : verb == EditVerb::Remove ? "界址点未删除" : "界址点未移动";
    switch (fault) {
        case CornersFault::TooFew: return std::string(what) + "：地块至少要有三个界址点。";
        case CornersFault::TooMany: return std::string(what) + "：地块最多有 " + std::to_string(kMostSides) + " 个界址点。";
        case CornersFault::SidesCross: return std::string(what) + "：那样边界会自相交。";
        case CornersFault::TooFar: return std::string(what) + "：界址点相距超过 100 公里。";
        case CornersFault::NotOnEarth:
        case CornersFault::NoArea: return std::string(what) + "：那样地块没有面积。";
        case CornersFault::None: break;
    }
    return "";
}

}  // namespace

FieldEditSession::FieldEditSession(const LoadedMeasurement& measurement, FittedField shown, FieldEdit opened,
                                   EditFileState openedFile, std::string program)
    : m_measurement(measurement),
      m_walk(WalkOf(measurement)),
      m_history(std::move(opened)),
      m_field(std::move(shown)),
      m_openedFile(openedFile),
      m_program(std::move(program)) {
    // The field fitted to the same fixes, which corners placed by hand are
    // told from (and which an undo back to them shows).
    m_fitted = m_field.byHand ? FitField(WithFixesLeftOut(m_walk, Edit().excluded)) : m_field;
    m_fittedExcluded = Edit().excluded;
}

CornerChanges FieldEditSession::Changes() const {
    return m_field.byHand ? CompareCorners(m_fitted.corners, m_field.corners) : CornerChanges{};
}

void FieldEditSession::Recompute() {
    const FieldEdit& edit = Edit();
    if (m_fittedExcluded != edit.excluded) {
        m_fitted = FitField(WithFixesLeftOut(m_walk, edit.excluded));
        m_fittedExcluded = edit.excluded;
    }
    m_field = edit.corners ? ApplyHandCorners(m_fitted, *edit.corners) : m_fitted;
}

EditStep FieldEditSession::Show() {
    Recompute();
    ++m_revision;
    EditStep step;
    step.kind = EditStep::Kind::Changed;
    if (!m_measurement.path.empty()) {
        if (m_openedFile == EditFileState::Ignored && !m_ignoredSetAside) {
            step.saved = SetAsideIgnoredEdit(FieldEditKey(m_measurement.path, m_measurement.track));
            if (step.saved) m_ignoredSetAside = true;
        }
        if (step.saved) {
            step.saved = SaveFieldEdit(FieldEditKey(m_measurement.path, m_measurement.track), Edit(),
                                       FieldEditStamp{UtcNowText(), m_program, m_measurement.sha256});
        }
    }
    if (step.saved) {
        m_saveFailure.reset();
    } else {
        m_saveFailure = step.saved.failure();
    }
    return step;
}

EditStep FieldEditSession::Commit(FieldEdit next) {
    if (!m_history.Record(std::move(next))) return Ignored("no change");
    return Show();
}

EditStep FieldEditSession::Undo() {
    if (!m_history.Undo()) return Ignored("nothing to undo");
    return Show();
}

EditStep FieldEditSession::Redo() {
    if (!m_history.Redo()) return Ignored("nothing to redo");
    return Show();
}

EditStep FieldEditSession::Reset() { return Commit(FieldEdit{}); }

std::optional<std::vector<GeoPosition>> FieldEditSession::CornersAfter(const EditMessage& message,
                                                                       std::string& whyNot) const {
    if (!m_field.IsFitted()) {
        whyNot = "the field has no corners to edit";
        return std::nullopt;
    }
    std::vector<GeoPosition> corners = m_field.corners;
    if (!message.corner || *message.corner >= corners.size()) {
        whyNot = "no such corner";
        return std::nullopt;
    }
    const std::size_t k = *message.corner;
    switch (message.verb) {
        case EditVerb::Move:
        case EditVerb::PreviewMove: corners[k] = message.at; break;
        case EditVerb::Add:
        case EditVerb::PreviewAdd:
            corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(k) + 1, message.at);
            break;
        case EditVerb::Remove: corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(k)); break;
        default: whyNot = "not a step of the corners"; return std::nullopt;
    }
    return corners;
}

EditStep FieldEditSession::Preview(EditVerb verb, const std::vector<GeoPosition>& corners) const {
    EditStep step;
    step.kind = EditStep::Kind::Previewed;
    // Checked as the drop would be: in the order it would be kept.
    const std::vector<GeoPosition> ordered = InBoundaryOrder(corners);
    const CornersFault fault = HandCornersFault(ordered);
    if (fault == CornersFault::None) {
        step.preview = ApplyHandCorners(m_fitted, ordered);
        return step;
    }
    // As it would be were the corner let go here: not taken.
    step.preview = m_field;
    step.why = RefusalOf(verb == EditVerb::PreviewAdd ? EditVerb::Add : EditVerb::Move, fault);
    return step;
}

EditStep FieldEditSession::Apply(const EditMessage& message) {
    if (message.revision != m_revision) {
        if (message.verb == EditVerb::Context) {
            m_contextCorner.reset();
            m_contextView = message.box;
            return EditStep{EditStep::Kind::Noted, {}, {}, {}};
        }
        return Ignored("stale: made on revision " + std::to_string(message.revision) + ", the field is at revision " +
                       std::to_string(m_revision));
    }
    std::string whyNot;
    switch (message.verb) {
        case EditVerb::PreviewMove:
        case EditVerb::PreviewAdd: {
            std::optional<std::vector<GeoPosition>> corners = CornersAfter(message, whyNot);
            if (!corners) return Ignored(whyNot);
            return Preview(message.verb, *corners);
        }
        case EditVerb::Move:
        case EditVerb::Add:
        case EditVerb::Remove: {
            std::optional<std::vector<GeoPosition>> corners = CornersAfter(message, whyNot);
            if (!corners) return Ignored(whyNot);
            // Checked in the order kept, which the field is then worked out
            // from (ApplyHandCorners checks the same list).
            std::vector<GeoPosition> ordered = InBoundaryOrder(*corners);
            if (const CornersFault fault = HandCornersFault(ordered); fault != CornersFault::None) {
                return Refused(RefusalOf(message.verb, fault));
            }
            FieldEdit next = Edit();
            next.corners = std::move(ordered);
            return Commit(std::move(next));
        }
        case EditVerb::LeaveOut: return LeaveOutOrTakeBack(message.box);
        case EditVerb::Undo: return Undo();
        case EditVerb::Redo: return Redo();
        case EditVerb::Context:
            m_contextCorner = message.corner && m_field.IsFitted() && *message.corner < m_field.corners.size()
                                  ? message.corner
                                  : std::nullopt;
            m_contextView = message.box;
            return EditStep{EditStep::Kind::Noted, {}, {}, {}};
    }
    return Ignored("unknown verb");
}

EditStep FieldEditSession::RemoveCorner(std::size_t corner) {
    EditMessage message;
    message.verb = EditVerb::Remove;
    message.revision = m_revision;
    message.corner = corner;
    return Apply(message);
}

std::vector<std::size_t> FieldEditSession::FixesIn(const GeoBox& box) const {
    std::vector<std::size_t> inside;
    const TrackView& points = m_walk.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TrackPoint& p = points[i];
        if (IsPositionOnEarth(p.latitude, p.longitude) && box.Holds(p.latitude, p.longitude)) inside.push_back(i);
    }
    return inside;
}

EditStep FieldEditSession::LeaveOutOrTakeBack(const GeoBox& box) {
    const std::vector<std::size_t> inside = FixesIn(box);
    const std::vector<std::size_t>& excluded = Edit().excluded;
    std::vector<std::size_t> both;
    std::set_intersection(excluded.begin(), excluded.end(), inside.begin(), inside.end(), std::back_inserter(both));
    return both.empty() ? LeaveOut(box) : TakeBack(box);
}

EditStep FieldEditSession::LeaveOut(const GeoBox& box) {
    const std::vector<std::size_t> inside = FixesIn(box);
    if (inside.empty()) return Refused("框内没有轨迹点，没有剔除。");
    const std::vector<std::size_t>& excluded = Edit().excluded;
    FieldEdit next;
    std::set_union(excluded.begin(), excluded.end(), inside.begin(), inside.end(), std::back_inserter(next.excluded));
    if (next.excluded.size() == excluded.size()) return Refused("框内的轨迹点都已剔除。");
    return Commit(std::move(next));
}

EditStep FieldEditSession::TakeBack(const GeoBox& box) {
    const std::vector<std::size_t> inside = FixesIn(box);
    const std::vector<std::size_t>& excluded = Edit().excluded;
    FieldEdit next;
    std::set_difference(excluded.begin(), excluded.end(), inside.begin(), inside.end(),
                        std::back_inserter(next.excluded));
    if (next.excluded.size() == excluded.size()) return Refused("框内没有剔除的轨迹点。");
    return Commit(std::move(next));
}

PageCall FieldEditSession::FieldCall() const { return FieldPageCall(m_field, m_measurement, m_revision); }

}  // namespace ostrel
