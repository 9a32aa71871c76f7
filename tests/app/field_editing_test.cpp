// The window's side of the field's edit, without a window: what it shows for
// each step, what it says in the notice line, the page answered for every
// change it sent, an edit that could not be saved kept for the run, and
// messages that come while one is shown taken after it.
#include "field_editing.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "field_edit_message.hpp"
#include "file_helpers.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

using testing::TemporaryFolder;

class RecordingDisplays : public FieldEditing::Displays {
public:
    void ShowFieldFigures(const FittedField& field) override { figures.push_back(field.area); }
    void DrawField(const PageCall& call) override {
        drawn.push_back(call.arguments.at(0));
        if (whileDrawing) {
            auto once = std::move(whileDrawing);
            whileDrawing = nullptr;
            once();
        }
    }
    void ShowEditNotice(const std::string& text) override { notices.push_back(text); }

    std::vector<double> figures;
    std::vector<std::string> drawn;
    std::vector<std::string> notices;
    std::function<void()> whileDrawing;  // a message the page sends meanwhile
};

class FieldEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.Copy(testing::SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
    }

    // As the window opens the file: read with its hash, its field with the
    // edit beside, then handed over.
    std::string Open() {
        ReadOptions options;
        options.sha256 = true;
        EXPECT_EQ(LoadMeasurement(path, measurement, options).status, LoadStatus::Loaded);
        MeasurementField field = FieldOfMeasurement(measurement);
        fitted = field.field;
        ImportResult result{ImportOutcome::Read, measurement.state, field.field, field.edit, field.changes};
        return editing.Open(measurement, result);
    }

    // The page's text for a step on the field it shows.
    std::string Message(const std::string& verb, const std::string& keys = "") const {
        const std::uint64_t revision = revisionShown;
        return std::string(kFieldEditMessagePrefix) + "{\"verb\":\"" + verb + "\",\"revision\":" +
               std::to_string(revision) + keys + "}";
    }

    std::string MoveFirstCorner(double north) const {
        const GeoPosition& c = editing.Field()->corners.at(0);
        char at[96];
        std::snprintf(at, sizeof at, ",\"corner\":0,\"at\":[%.9f,%.9f]", c.latitude + north, c.longitude);
        return at;
    }

    TemporaryFolder folder;
    std::string path;
    LoadedMeasurement measurement;
    FittedField fitted;
    RecordingDisplays displays;
    FieldEditing editing{displays, "Ostrel test"};
    std::uint64_t revisionShown = 0;
};

TEST_F(FieldEditingTest, EachStepIsShownAndEveryChangeTheProgramDidNotTakeIsAnswered) {
    EXPECT_EQ(Open(), "") << "no edit beside the file: nothing to say";
    ASSERT_TRUE(editing.Field()->IsFitted());

    // A preview: figures only.
    editing.TakePageMessage(Message("preview-move", MoveFirstCorner(1e-4)));
    ASSERT_EQ(displays.figures.size(), 1u);
    EXPECT_GT(displays.figures[0], fitted.area);
    EXPECT_TRUE(displays.drawn.empty());
    EXPECT_EQ(displays.notices, std::vector<std::string>{""});

    // The drop: figures, the field drawn, the notice cleared.
    editing.TakePageMessage(Message("move", MoveFirstCorner(1e-4)));
    ASSERT_EQ(displays.drawn.size(), 1u);
    EXPECT_NE(displays.drawn[0].find("\"revision\":1"), std::string::npos) << displays.drawn[0];
    EXPECT_NE(displays.drawn[0].find("\"byHand\":true"), std::string::npos);
    EXPECT_TRUE(editing.CanUndo());
    EXPECT_TRUE(editing.CanReset());
    // The report gives the field as the window shows it, and what changed.
    const MeasurementField report = editing.ShownField();
    EXPECT_EQ(report.edit.state, EditFileState::Applied);
    EXPECT_EQ(report.changes.moved, 1);
    EXPECT_EQ(report.changes.added + report.changes.removed, 0);
    EXPECT_EQ(report.edit.saved.size(), std::string("2027-01-01T00:00:00Z").size()) << report.edit.saved;
    EXPECT_EQ(report.field.area, editing.Field()->area);

    // A change made on revision 0, which the page no longer shows: answered
    // with the field as it stands, and for the trace alone.
    const std::size_t notices = displays.notices.size();
    editing.TakePageMessage(Message("remove", ",\"corner\":0"));
    ASSERT_EQ(displays.drawn.size(), 2u);
    EXPECT_NE(displays.drawn.back().find("\"revision\":1"), std::string::npos) << displays.drawn.back();
    EXPECT_EQ(displays.notices.size(), notices);

    // Four corners to three, then a step that makes no field: refused, said
    // why, and the page given the field back (the handle goes back).
    revisionShown = 1;
    editing.TakePageMessage(Message("remove", ",\"corner\":0"));
    revisionShown = 2;
    editing.TakePageMessage(Message("remove", ",\"corner\":0"));
    ASSERT_EQ(displays.drawn.size(), 4u);
    EXPECT_NE(displays.drawn.back().find("\"revision\":2"), std::string::npos);
    EXPECT_NE(displays.notices.back().find("三个"), std::string::npos) << displays.notices.back();
    EXPECT_EQ(editing.Field()->corners.size(), 3u);

    // Not a message at all: nothing shown, nothing drawn.
    const std::size_t drawn = displays.drawn.size();
    editing.TakePageMessage(Message("eval"));
    editing.TakePageMessage(std::string(kFieldEditMessagePrefix) + std::string(5000, '{'));
    EXPECT_EQ(displays.drawn.size(), drawn);

    // The menu's commands.
    editing.Reset();
    EXPECT_NEAR(editing.Field()->area, fitted.area, 1e-9);
    EXPECT_FALSE(editing.CanReset());
    editing.Undo();
    EXPECT_TRUE(editing.Field()->byHand);
    editing.Redo();
    EXPECT_FALSE(editing.Field()->byHand);
    EXPECT_EQ(editing.ShownField().edit.state, EditFileState::None);
}

TEST_F(FieldEditingTest, AMessageThatComesWhileTheFieldIsDrawnIsTakenAfterIt) {
    Open();
    displays.whileDrawing = [this] {
        revisionShown = 1;
        editing.TakePageMessage(Message("undo"));
    };
    editing.TakePageMessage(Message("move", MoveFirstCorner(1e-4)));
    ASSERT_EQ(displays.drawn.size(), 2u);
    EXPECT_NE(displays.drawn[0].find("\"revision\":1"), std::string::npos);
    EXPECT_NE(displays.drawn[1].find("\"revision\":2"), std::string::npos) << "the undo, after the move";
    EXPECT_FALSE(editing.Field()->byHand);
}

TEST_F(FieldEditingTest, TheNoticesOfAnEditOpenedAndOfOneThatCouldNotBeSaved) {
    Open();
    editing.TakePageMessage(Message("move", MoveFirstCorner(1e-4)));
    revisionShown = 1;

    // Opened again: what the edit changed and when it was saved.
    editing.Close();
    const std::string opened = Open();
    EXPECT_EQ(opened.rfind("已载入对“" + testing::kAreaSampleName + "”的修改（", 0), 0u) << opened;
    EXPECT_NE(opened.find(" 保存）：移动界址点1个。"), std::string::npos) << opened;

    // An edit file that cannot be used: its fault, and the walk's field.
    folder.Write(testing::kAreaSampleName + ".ostrel.json", "{\"ostrel_edit\": 2}");
    editing.Close();
    const std::string ignored = Open();
    EXPECT_NE(ignored.find("的修改未采用"), std::string::npos) << ignored;
    EXPECT_NE(ignored.find("版本不明"), std::string::npos) << ignored;
    EXPECT_FALSE(editing.Field()->byHand);

    // A folder in the edit's place: the edit stands for the run, and opening
    // the file again brings it back with the notice.
    ASSERT_EQ(unlink((path + ".ostrel.json").c_str()), 0);
    editing.Close();
    Open();
    ASSERT_EQ(mkdir((path + ".ostrel.json").c_str(), 0700), 0);
    revisionShown = 0;
    editing.TakePageMessage(Message("move", MoveFirstCorner(2e-4)));
    ASSERT_TRUE(editing.Field()->byHand);
    const double edited = editing.Field()->area;
    EXPECT_NE(displays.notices.back().find("修改未能保存到"), std::string::npos) << displays.notices.back();
    EXPECT_NE(displays.notices.back().find("只保留到程序关闭"), std::string::npos);
    editing.Close();
    const std::string kept = Open();
    EXPECT_NE(kept.find("修改未能保存到"), std::string::npos) << kept;
    EXPECT_NEAR(editing.Field()->area, edited, 1e-6);
    EXPECT_NEAR(displays.figures.back(), edited, 1e-6) << "the kept edit is shown";
    EXPECT_NE(displays.drawn.back().find("\"byHand\":true"), std::string::npos);
    ASSERT_EQ(rmdir((path + ".ostrel.json").c_str()), 0);

    // A refused import leaves the field as it was, its edit going on.
    editing.Close();
    EXPECT_FALSE(editing.IsOpen());
    editing.Reopen();
    ASSERT_TRUE(editing.IsOpen());
    EXPECT_NEAR(editing.Field()->area, edited, 1e-6);
}

}  // namespace
}  // namespace ostrel
