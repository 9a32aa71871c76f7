// The window's side of editing the field shown: the session of the file
// open (field_edit_session.hpp), fed with what the map page says the user
// did and with the window's own commands (the menu, the accelerators), and
// each of its steps shown: the figures in the results area, the field
// drawn again on the page, and what went wrong in the notice line.
//
// An edit that could not be saved beside its file (a folder that cannot be
// written) is kept here for the rest of the run: opening the file again
// shows it again, with the notice that it is not on disk.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "field_edit.hpp"
#include "field_edit_session.hpp"
#include "import_road.hpp"
#include "loaded_measurement.hpp"
#include "measurement_field.hpp"
#include "outcome.hpp"
#include "page_document.hpp"

namespace ostrel {

class FieldEditing {
public:
    // What the window shows of an edit.
    class Displays {
    public:
        virtual ~Displays() = default;
        // The results area: the file's own results, then the lines of `field`.
        virtual void ShowFieldFigures(const FittedField& field) = 0;
        // The page: the field as it now stands (FieldEditSession::FieldCall).
        virtual void DrawField(const PageCall& call) = 0;
        // The notice line, about the edit; "" takes the edit's notice away.
        virtual void ShowEditNotice(const std::string& text) = 0;
    };

    FieldEditing(Displays& displays, std::string program);

    // Before an import reads into the measurement the session works on.
    void Close();
    // After an import refused with the measurement left as it was: the
    // field shown is still the one closed, and its edit goes on.
    void Reopen();
    // After an import read `measurement` whole and showed `result.field`.
    // Gives the notice for the import about the edit beside the file (or
    // the edit kept from earlier in this run), "" when there is none.
    std::string Open(const LoadedMeasurement& measurement, const ImportResult& result);

    // A message the page posted (the "field-edit:" ones; others are not
    // this object's). Anything that is no message, or names a field the page
    // no longer shows, is ignored with a trace line saying why. A message
    // that comes while one is being shown (drawing the field waits in the
    // toolkit's loop) is taken after it, in order.
    void TakePageMessage(const std::string& text);

    // The window's commands; each does nothing where it cannot apply.
    void Undo();
    void Redo();
    void Reset();
    void RemoveMenuCorner();
    void LeaveOutMenuView();
    void TakeBackMenuView();

    bool IsOpen() const { return m_session != nullptr; }
    bool CanUndo() const { return m_session && m_session->CanUndo(); }
    bool CanRedo() const { return m_session && m_session->CanRedo(); }
    bool CanReset() const { return m_session && !m_session->Edit().Empty(); }
    // The corner the user's right click was on (or the one selected).
    bool CanRemoveMenuCorner() const { return m_session && m_session->ContextCorner().has_value(); }
    bool HasMenuView() const { return m_session && m_session->ContextView().has_value(); }

    // The field as it stands (null when no file is open), and how its
    // corners differ from the fitted ones, for the report.
    const FittedField* Field() const { return m_session ? &m_session->Field() : nullptr; }
    const FieldEdit* Edit() const { return m_session ? &m_session->Edit() : nullptr; }
    // The field as the window shows it, for its report and its exports: the
    // edit as it stands, with when it was last saved (empty when it is not
    // on disk).
    MeasurementField ShownField() const;

private:
    void TakeOne(const std::string& text);
    void Show(const EditStep& step);

    Displays& m_displays;
    std::string m_program;
    std::string m_path;
    std::string m_savedAt;  // of the edit beside the file, as the file says or as saved here
    FieldEditRead m_openedEdit;  // what lay beside the file when it was opened
    std::unique_ptr<FieldEditSession> m_session;
    std::unique_ptr<FieldEditSession> m_closed;
    std::string m_closedPath;
    std::deque<std::string> m_waiting;
    bool m_taking = false;
    // Edits whose saving failed, by measurement path, with the failure.
    struct Unsaved {
        FieldEdit edit;
        Failure failure;
    };
    std::map<std::string, Unsaved> m_unsaved;
};

}  // namespace ostrel
