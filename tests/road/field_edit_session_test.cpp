// The edit of a field while its file is open: each of the page's steps
// worked into the field, undone and done again, refused when it makes no
// field, and kept beside the file after each change.
#include "field_edit_session.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "file_helpers.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "planimeter.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

using testing::ReadFileBytes;
using testing::TemporaryFolder;

constexpr const char* kProgram = "Ostrel test";

// The area sample, copied where the test can write beside it, read as the
// window reads it (with its hash), and the session of its field.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.Copy(testing::SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
        ReadOptions options;
        options.sha256 = true;
        ASSERT_EQ(LoadMeasurement(path, measurement, options).status, LoadStatus::Loaded);
        Open();
    }

    // As the window opens the file: the field with whatever edit lies beside it.
    void Open() {
        opened = FieldOfMeasurement(measurement);
        session.emplace(measurement, opened.field, opened.edit.edit, opened.edit.state, kProgram);
    }

    EditMessage At(EditVerb verb, std::size_t corner, GeoPosition at) const {
        EditMessage message;
        message.verb = verb;
        message.revision = session->Revision();
        message.corner = corner;
        message.at = at;
        return message;
    }

    EditMessage Verb(EditVerb verb) const {
        EditMessage message;
        message.verb = verb;
        message.revision = session->Revision();
        return message;
    }

    std::string EditPath() const { return path + ".ostrel.json"; }

    // A corner of the field as it stands, moved north and east by degrees.
    GeoPosition Shifted(std::size_t corner, double north, double east) const {
        const GeoPosition c = session->Field().corners.at(corner);
        return GeoPosition{c.latitude + north, c.longitude + east};
    }

    TemporaryFolder folder;
    std::string path;
    LoadedMeasurement measurement;
    MeasurementField opened;
    std::optional<FieldEditSession> session;
};

TEST_F(SessionTest, AMovedCornerChangesTheFiguresAndIsKeptBesideTheFile) {
    const FittedField fitted = session->Field();
    ASSERT_TRUE(fitted.IsFitted());
    ASSERT_EQ(fitted.corners.size(), 4u);
    const std::string deviceBytes = ReadFileBytes(path);

    // While dragging: the figures follow, nothing changes or is written.
    const EditStep preview = session->Apply(At(EditVerb::PreviewMove, 0, Shifted(0, 1e-4, -1e-4)));
    ASSERT_EQ(preview.kind, EditStep::Kind::Previewed);
    EXPECT_GT(preview.preview.area, fitted.area + 50.0);
    EXPECT_TRUE(preview.preview.byHand);
    EXPECT_EQ(session->Revision(), 0u);
    EXPECT_EQ(session->Field().area, fitted.area);
    EXPECT_NE(access(EditPath().c_str(), F_OK), 0);

    // The drop: the corners are the user's, and the file beside says so.
    const GeoPosition moved = Shifted(0, 1e-4, -1e-4);
    const EditStep step = session->Apply(At(EditVerb::Move, 0, moved));
    ASSERT_EQ(step.kind, EditStep::Kind::Changed) << step.why;
    EXPECT_TRUE(step.saved);
    EXPECT_EQ(session->Revision(), 1u);
    const FittedField& edited = session->Field();
    EXPECT_TRUE(edited.byHand);
    EXPECT_EQ(edited.area95, 0.0);
    EXPECT_NEAR(edited.area, preview.preview.area, 1e-6);
    const testing::PlanimeterFigures independent = testing::Planimeter(edited.corners);
    ASSERT_TRUE(independent.ran);
    EXPECT_NEAR(edited.area, independent.area, 1e-3);
    EXPECT_NEAR(edited.perimeter, independent.perimeter, 1e-4);

    const std::string saved = ReadFileBytes(EditPath());
    EXPECT_NE(saved.find("\"ostrel_edit\""), std::string::npos);
    EXPECT_NE(saved.find(kProgram), std::string::npos);
    EXPECT_NE(saved.find(measurement.sha256), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), deviceBytes) << "the device's file is never written";

    // Opened again, the edit is the field, and one corner is said moved.
    Open();
    EXPECT_TRUE(opened.Edited());
    EXPECT_TRUE(opened.field.byHand);
    EXPECT_NEAR(opened.field.area, edited.area, 1e-6);
    EXPECT_EQ(opened.changes.moved, 1);
    EXPECT_EQ(opened.changes.added + opened.changes.removed, 0);
}

TEST_F(SessionTest, StepsOnAFieldThePageNoLongerShowsAreIgnored) {
    EditMessage stale = At(EditVerb::Move, 1, Shifted(1, 1e-4, 0));
    ASSERT_EQ(session->Apply(At(EditVerb::Move, 0, Shifted(0, 1e-4, 0))).kind, EditStep::Kind::Changed);
    const double area = session->Field().area;
    const EditStep step = session->Apply(stale);
    EXPECT_EQ(step.kind, EditStep::Kind::Ignored);
    EXPECT_NE(step.why.find("stale"), std::string::npos) << step.why;
    EXPECT_EQ(session->Field().area, area);

    struct Case {
        const char* why;
        EditMessage message;
    } const cases[] = {
        {"a corner past the field's", At(EditVerb::Move, 4, Shifted(0, 1e-4, 0))},
        {"a side past the field's", At(EditVerb::Add, 9, Shifted(0, 1e-4, 0))},
        {"nothing to redo", Verb(EditVerb::Redo)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(session->Apply(c.message).kind, EditStep::Kind::Ignored);
        EXPECT_EQ(session->Revision(), 1u);
    }
}

TEST_F(SessionTest, AStepThatMakesNoFieldIsRefusedAndTheFieldStands) {
    const FittedField fitted = session->Field();
    // J2 dragged across the side J3-J4 turns the outline into a bow tie.
    const auto middle = [&](std::size_t a, std::size_t b) {
        return GeoPosition{(fitted.corners[a].latitude + fitted.corners[b].latitude) / 2,
                           (fitted.corners[a].longitude + fitted.corners[b].longitude) / 2};
    };
    const GeoPosition top = middle(0, 1);
    const GeoPosition bottom = middle(2, 3);
    const EditMessage crossing = At(EditVerb::Move, 1,
                                    GeoPosition{bottom.latitude + (bottom.latitude - top.latitude) / 2,
                                                bottom.longitude + (bottom.longitude - top.longitude) / 2});
    const EditStep preview = session->Apply(At(EditVerb::PreviewMove, crossing.corner.value(), crossing.at));
    EXPECT_EQ(preview.kind, EditStep::Kind::Previewed);
    EXPECT_NE(preview.why, "");
    EXPECT_EQ(preview.preview.area, fitted.area) << "a preview that makes no field shows the field as it is";

    const EditStep step = session->Apply(crossing);
    EXPECT_EQ(step.kind, EditStep::Kind::Refused);
    EXPECT_NE(step.why.find("自相交"), std::string::npos) << step.why;
    EXPECT_EQ(session->Revision(), 0u);
    EXPECT_EQ(session->Field().area, fitted.area);
    EXPECT_FALSE(session->CanUndo());

    // Three corners are a field; two are not.
    ASSERT_EQ(session->RemoveCorner(3).kind, EditStep::Kind::Changed);
    EXPECT_EQ(session->Field().corners.size(), 3u);
    EXPECT_LT(session->Field().area, fitted.area);
    const EditStep second = session->RemoveCorner(0);
    EXPECT_EQ(second.kind, EditStep::Kind::Refused);
    EXPECT_NE(second.why.find("三个"), std::string::npos) << second.why;
    EXPECT_EQ(session->Field().corners.size(), 3u);
}

TEST_F(SessionTest, UndoRedoAndResetWalkEveryStepSinceTheFileWasOpened) {
    const FittedField fitted = session->Field();
    const GeoPosition middle{(fitted.corners[0].latitude + fitted.corners[1].latitude) / 2 + 2e-4,
                             (fitted.corners[0].longitude + fitted.corners[1].longitude) / 2};
    ASSERT_EQ(session->Apply(At(EditVerb::Add, 0, middle)).kind, EditStep::Kind::Changed);
    EXPECT_EQ(session->Field().corners.size(), 5u);
    const double added = session->Field().area;
    EXPECT_GT(added, fitted.area);
    ASSERT_EQ(session->Apply(At(EditVerb::Move, 3, Shifted(3, -1e-4, 0))).kind, EditStep::Kind::Changed);
    const double moved = session->Field().area;

    ASSERT_EQ(session->Apply(Verb(EditVerb::Undo)).kind, EditStep::Kind::Changed);
    EXPECT_NEAR(session->Field().area, added, 1e-6);
    ASSERT_EQ(session->Undo().kind, EditStep::Kind::Changed);
    EXPECT_EQ(session->Field().area, fitted.area);
    EXPECT_FALSE(session->Field().byHand);
    EXPECT_NEAR(session->Field().area95, fitted.area95, 1e-9);
    EXPECT_NE(access(EditPath().c_str(), F_OK), 0) << "no edit left: no file beside";
    EXPECT_EQ(session->Undo().kind, EditStep::Kind::Ignored);

    ASSERT_EQ(session->Apply(Verb(EditVerb::Redo)).kind, EditStep::Kind::Changed);
    ASSERT_EQ(session->Redo().kind, EditStep::Kind::Changed);
    EXPECT_NEAR(session->Field().area, moved, 1e-6);
    EXPECT_EQ(access(EditPath().c_str(), F_OK), 0);

    // Back to the fitted field, as a step of its own.
    ASSERT_EQ(session->Reset().kind, EditStep::Kind::Changed);
    EXPECT_EQ(session->Field().area, fitted.area);
    EXPECT_TRUE(session->Edit().Empty());
    EXPECT_EQ(session->Reset().kind, EditStep::Kind::Ignored);
    ASSERT_EQ(session->Undo().kind, EditStep::Kind::Changed);
    EXPECT_NEAR(session->Field().area, moved, 1e-6);
    EXPECT_EQ(session->Revision(), 8u);
}

TEST_F(SessionTest, ABoxLeavesOutTheFixesInItAndTakesThemBack) {
    const FittedField fitted = session->Field();
    const TrackView points = measurement.AllPoints();
    // A box round the first few fixes, far from the rest of the walk.
    GeoBox box{90, 180, -90, -180};
    for (std::size_t i = 0; i < 5; ++i) {
        box.south = std::min(box.south, points[i].latitude - 1e-7);
        box.north = std::max(box.north, points[i].latitude + 1e-7);
        box.west = std::min(box.west, points[i].longitude - 1e-7);
        box.east = std::max(box.east, points[i].longitude + 1e-7);
    }
    const EditStep step = session->LeaveOut(box);
    ASSERT_EQ(step.kind, EditStep::Kind::Changed) << step.why;
    const std::vector<std::size_t>& excluded = session->Edit().excluded;
    ASSERT_GE(excluded.size(), 5u);
    EXPECT_EQ(excluded.front(), 0u);
    EXPECT_EQ(session->Field().leftOutFixes, excluded);
    EXPECT_TRUE(session->Field().IsFitted());
    EXPECT_FALSE(session->Field().byHand) << "fitted again from the rest";
    EXPECT_GT(session->Field().area95, 0.0);
    EXPECT_NE(ReadFileBytes(EditPath()).find("\"excluded\""), std::string::npos);

    // Left out already: the menu's command has nothing to do; the page's box
    // over them takes them back.
    EXPECT_EQ(session->LeaveOut(box).kind, EditStep::Kind::Refused);
    EditMessage again = Verb(EditVerb::LeaveOut);
    again.box = box;
    ASSERT_EQ(session->Apply(again).kind, EditStep::Kind::Changed);
    EXPECT_TRUE(session->Edit().excluded.empty());
    EXPECT_EQ(session->Field().area, fitted.area);

    const EditStep empty = session->LeaveOut(GeoBox{0, 0, 1e-6, 1e-6});
    EXPECT_EQ(empty.kind, EditStep::Kind::Refused);
    EXPECT_EQ(session->TakeBack(box).kind, EditStep::Kind::Refused);
}

TEST_F(SessionTest, TheMenuAsksAboutTheCornerAndTheViewLastNamed) {
    EditMessage context = Verb(EditVerb::Context);
    context.corner = 2;
    context.box = GeoBox{30, 114, 31, 115};
    EXPECT_EQ(session->Apply(context).kind, EditStep::Kind::Noted);
    EXPECT_EQ(session->ContextCorner(), 2u);
    ASSERT_TRUE(session->ContextView());
    EXPECT_EQ(session->ContextView()->north, 31);

    context.corner = 9;
    session->Apply(context);
    EXPECT_FALSE(session->ContextCorner()) << "no such corner";
    // A right click on a field since replaced still names the view, no corner.
    context.corner = 1;
    context.revision = 7;
    EXPECT_EQ(session->Apply(context).kind, EditStep::Kind::Noted);
    EXPECT_FALSE(session->ContextCorner());
}

TEST_F(SessionTest, WhereNothingCanBeWrittenTheEditLivesForTheSession) {
    // A folder in the edit's place: no file can be renamed onto it, for root
    // as for anyone (root would write into a read-only folder).
    ASSERT_EQ(mkdir(EditPath().c_str(), 0700), 0);
    const EditStep step = session->Apply(At(EditVerb::Move, 0, Shifted(0, 1e-4, 0)));
    ASSERT_EQ(step.kind, EditStep::Kind::Changed);
    EXPECT_FALSE(step.saved);
    ASSERT_TRUE(session->SaveFailure());
    EXPECT_NE(session->SaveFailure()->Line().find(".ostrel.json"), std::string::npos) << session->SaveFailure()->Line();
    EXPECT_TRUE(session->Field().byHand) << "the edit stands in the window";
    ASSERT_EQ(rmdir(EditPath().c_str()), 0);

    // Writable again: the next step saves, and the failure is gone.
    ASSERT_EQ(session->Apply(At(EditVerb::Move, 1, Shifted(1, 1e-4, 0))).kind, EditStep::Kind::Changed);
    EXPECT_FALSE(session->SaveFailure());
    EXPECT_EQ(access(EditPath().c_str(), F_OK), 0);
}

TEST_F(SessionTest, ABrokenEditIsSetAsideBeforeTheFirstChangeIsSaved) {
    const std::string broken = "{\"ostrel_edit\": 1, \"corners\": [[1e999";
    folder.Write(testing::kAreaSampleName + ".ostrel.json", broken);
    Open();
    ASSERT_EQ(opened.edit.state, EditFileState::Ignored);
    EXPECT_FALSE(opened.field.byHand);
    ASSERT_EQ(session->Apply(At(EditVerb::Move, 0, Shifted(0, 1e-4, 0))).kind, EditStep::Kind::Changed);
    EXPECT_EQ(ReadFileBytes(EditPath() + ".broken"), broken) << "what the user had is kept, not overwritten";
    EXPECT_NE(ReadFileBytes(EditPath()).find("\"corners\""), std::string::npos);
}

}  // namespace
}  // namespace ostrel
