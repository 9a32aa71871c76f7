#include "field_editing.hpp"

#include <utility>

#include "field_edit_message.hpp"
#include "measurement_field.hpp"
#include "trace.hpp"
#include "window_notices.hpp"

namespace ostrel {
namespace {

// The page waits for the program's answer to a change it sent before it
// sends another (res/ostrel-edit.js): every change is answered with the
// field, taken or not.
bool IsChange(EditVerb verb) {
    switch (verb) {
        case EditVerb::Move:
        case EditVerb::Add:
        case EditVerb::Remove:
        case EditVerb::LeaveOut:
        case EditVerb::Undo:
        case EditVerb::Redo: return true;
        case EditVerb::PreviewMove:
        case EditVerb::PreviewAdd:
        case EditVerb::Context: return false;
    }
    return false;
}

}  // namespace

FieldEditing::FieldEditing(Displays& displays, std::string program)
    : m_displays(displays), m_program(std::move(program)) {}

void FieldEditing::Close() {
    m_waiting.clear();
    m_closed = std::move(m_session);
    m_closedPath = std::move(m_path);
    m_path.clear();
}

void FieldEditing::Reopen() {
    m_session = std::move(m_closed);
    m_path = std::move(m_closedPath);
    m_closedPath.clear();
}

std::string FieldEditing::Open(const LoadedMeasurement& measurement, const ImportResult& result) {
    m_closed.reset();
    m_closedPath.clear();
    m_path = FieldEditKey(measurement.path, measurement.track);  // each track of a log has its own edit
    m_openedEdit = result.edit;
    const auto kept = m_unsaved.find(m_path);
    if (kept != m_unsaved.end()) {
        // The walk is the one the edit was made on: its path was read again
        // in this run, and an edit for other points would not apply.
        FittedField field = FieldUnderEdit(WalkOf(measurement), kept->second.edit).field;
        m_session = std::make_unique<FieldEditSession>(measurement, std::move(field), kept->second.edit,
                                                       result.edit.state, m_program);
        m_displays.ShowFieldFigures(m_session->Field());
        m_displays.DrawField(m_session->FieldCall());
        m_savedAt.clear();
        return EditNotSavedNotice(m_path, kept->second.failure);
    }
    const bool applied = result.edit.state == EditFileState::Applied;
    m_savedAt = applied ? result.edit.saved : "";
    m_session = std::make_unique<FieldEditSession>(measurement, result.field, applied ? result.edit.edit : FieldEdit{},
                                                   result.edit.state, m_program);
    return EditOpenedNotice(m_path, result.edit, result.changes);
}

void FieldEditing::TakePageMessage(const std::string& text) {
    // The page sends a preview a frame and waits for the answer to a change:
    // more than this waiting is a page gone wrong.
    constexpr std::size_t kMostWaiting = 64;
    if (m_waiting.size() >= kMostWaiting) {
        OSTREL_TRACE("field edit: message ignored: %zu messages are waiting already\n", m_waiting.size());
        return;
    }
    m_waiting.push_back(text);
    if (m_taking) return;
    m_taking = true;
    while (!m_waiting.empty()) {
        const std::string next = std::move(m_waiting.front());
        m_waiting.pop_front();
        TakeOne(next);
    }
    m_taking = false;
}

void FieldEditing::TakeOne(const std::string& text) {
    const EditMessageRead read = ReadEditMessage(text);
    if (!read.message) {
        OSTREL_TRACE("field edit: message ignored: %s\n", read.whyNot.c_str());
        return;
    }
    if (!m_session) {
        OSTREL_TRACE("field edit: message ignored: no measurement is open\n");
        return;
    }
    const EditStep step = m_session->Apply(*read.message);
    Show(step);
    // A change not taken: the page gets the field as it stands back, which
    // puts a dragged handle where it was.
    if (step.kind != EditStep::Kind::Changed && IsChange(read.message->verb)) {
        m_displays.DrawField(m_session->FieldCall());
    }
}

void FieldEditing::Show(const EditStep& step) {
    switch (step.kind) {
        case EditStep::Kind::Ignored:
            OSTREL_TRACE("field edit: step ignored: %s\n", step.why.c_str());
            return;
        case EditStep::Kind::Noted: return;
        case EditStep::Kind::Previewed:
            m_displays.ShowFieldFigures(step.preview);
            // Said while dragging: where the corner is now, it would not be taken.
            m_displays.ShowEditNotice(step.why);
            return;
        case EditStep::Kind::Refused:
            m_displays.ShowFieldFigures(m_session->Field());
            m_displays.ShowEditNotice(step.why);
            return;
        case EditStep::Kind::Changed:
            m_displays.ShowFieldFigures(m_session->Field());
            m_displays.DrawField(m_session->FieldCall());
            if (step.saved) {
                m_savedAt = UtcNowText();
                m_unsaved.erase(m_path);
                m_displays.ShowEditNotice("");
            } else {
                m_savedAt.clear();
                m_unsaved[m_path] = Unsaved{m_session->Edit(), step.saved.failure()};
                m_displays.ShowEditNotice(EditNotSavedNotice(m_path, step.saved.failure()));
            }
            return;
    }
}

MeasurementField FieldEditing::ShownField() const {
    MeasurementField report;
    if (!m_session) return report;
    report.field = m_session->Field();
    if (!m_session->Edit().Empty()) {
        report.edit.state = EditFileState::Applied;
        report.edit.edit = m_session->Edit();
        report.edit.saved = m_savedAt;
        report.changes = m_session->Changes();
    } else if (m_openedEdit.state == EditFileState::Ignored) {
        report.edit = m_openedEdit;  // the report says why it was not used
    }
    return report;
}

void FieldEditing::Undo() {
    if (m_session) Show(m_session->Undo());
}

void FieldEditing::Redo() {
    if (m_session) Show(m_session->Redo());
}

void FieldEditing::Reset() {
    if (m_session) Show(m_session->Reset());
}

void FieldEditing::RemoveMenuCorner() {
    if (m_session && m_session->ContextCorner()) Show(m_session->RemoveCorner(*m_session->ContextCorner()));
}

void FieldEditing::LeaveOutMenuView() {
    if (m_session && m_session->ContextView()) Show(m_session->LeaveOut(*m_session->ContextView()));
}

void FieldEditing::TakeBackMenuView() {
    if (m_session && m_session->ContextView()) Show(m_session->TakeBack(*m_session->ContextView()));
}

}  // namespace ostrel
