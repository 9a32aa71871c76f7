// The edit of one measurement's field while its file is open in the window:
// what the page says the user did (field_edit_message.hpp), worked into the
// edit (field_edit.hpp), its every step kept to be undone and done again,
// and the edit put beside the file after each step (field_edit_file.hpp).
//
// The page only shows the field: the session owns the edit and its figures.
// Each state of the field has a revision; the page's messages name the
// revision they were made on, and one made on another (the page had not yet
// drawn the last step) is stale and ignored, so that no message can act on
// corners that are no longer where the page showed them.
//
//   - preview-move, preview-add: the figures of the field as the page shows
//     it while a corner is dragged; nothing changes.
//   - move, add, remove: a corner moved, added after another, removed. The
//     corners become the user's (FittedField::byHand). A step that would make
//     no field (sides that cross, fewer than three corners) is refused and
//     the field stays as it was.
//   - leave-out: the walk's fixes in the box are left out, and the field is
//     fitted again from the rest; a box that holds fixes left out before
//     takes those back instead.
//   - undo, redo; reset (the menu's 恢复拟合): back to the field fitted to
//     the whole walk, as a step of its own that can be undone.
//   - context: the corner and the view the user's menu is about.
//
// The measurement and its walk must outlive the session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "field_edit.hpp"
#include "field_edit_file.hpp"
#include "field_edit_history.hpp"
#include "field_edit_message.hpp"
#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "outcome.hpp"
#include "page_document.hpp"

namespace ostrel {

struct EditStep {
    enum class Kind {
        Ignored,    // stale, a corner that does not exist, nothing to do: `why` for the trace
        Previewed,  // `preview` is the field as the page shows it now
        Changed,    // the field changed: show it, draw it (FieldCall); `saved` says whether it was kept on disk
        Refused,    // the user's step makes no field: `why` says so, in Chinese, for the notice
        Noted,      // the menu's corner and view are known
    };
    Kind kind = Kind::Ignored;
    std::string why;
    FittedField preview;
    Outcome saved;
};

class FieldEditSession {
public:
    // `shown` is the field as the import showed it, `opened` the edit it was
    // shown with (from the file beside it, or kept from earlier in this run),
    // `openedFile` what lay beside the file. `program` names the program in
    // the edits it saves.
    FieldEditSession(const LoadedMeasurement& measurement, FittedField shown, FieldEdit opened,
                     EditFileState openedFile, std::string program);

    const FittedField& Field() const { return m_field; }
    const FieldEdit& Edit() const { return m_history.Current(); }
    std::uint64_t Revision() const { return m_revision; }
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    // How the corners differ from those fitted to the same fixes (none
    // where the corners are fitted).
    CornerChanges Changes() const;
    // What the last context message asked about.
    std::optional<std::size_t> ContextCorner() const { return m_contextCorner; }
    std::optional<GeoBox> ContextView() const { return m_contextView; }

    EditStep Apply(const EditMessage& message);

    EditStep Undo();
    EditStep Redo();
    EditStep Reset();
    EditStep RemoveCorner(std::size_t corner);
    // The page's box: takes back the fixes left out in it where it holds
    // any, else leaves out the fixes in it.
    EditStep LeaveOutOrTakeBack(const GeoBox& box);
    // Leaves out every fix in the box (those left out before stay out).
    EditStep LeaveOut(const GeoBox& box);
    // Takes back every fix left out in the box, and leaves none out.
    EditStep TakeBack(const GeoBox& box);

    // The page call that draws the field as it stands, with its revision.
    PageCall FieldCall() const;

    // The last save's failure, while the edit lives only in this session.
    const std::optional<Failure>& SaveFailure() const { return m_saveFailure; }

private:
    EditStep Commit(FieldEdit next);
    EditStep Show();
    EditStep Preview(EditVerb verb, const std::vector<GeoPosition>& corners) const;
    std::optional<std::vector<GeoPosition>> CornersAfter(const EditMessage& message, std::string& whyNot) const;
    void Recompute();
    std::vector<std::size_t> FixesIn(const GeoBox& box) const;

    const LoadedMeasurement& m_measurement;
    Walk m_walk;
    FieldEditHistory m_history;
    // The field fitted to the walk with the current edit's fixes left out,
    // and those fixes: corners moved by hand need no fitting again.
    FittedField m_fitted;
    std::vector<std::size_t> m_fittedExcluded;
    FittedField m_field;
    std::uint64_t m_revision = 0;
    EditFileState m_openedFile;
    bool m_ignoredSetAside = false;
    std::string m_program;
    std::optional<Failure> m_saveFailure;
    std::optional<std::size_t> m_contextCorner;
    std::optional<GeoBox> m_contextView;
};

}  // namespace ostrel
