// The archive window's list without the window: rows made from summary
// rows, filtered by name, dates and kind, sorted by each column (empty cells
// last both ways), the shown rows mapped back to the rows, the map's call
// and the page's word on a click, and 20,000 rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archive_list.hpp"
#include "archive_map.hpp"
#include "archive_row.hpp"
#include "clock_time.hpp"

namespace ostrel {
namespace {

// One row's cells as the summary's texts; an empty string means the cell has no value.
struct Given {
    const char* file;
    const char* kind;
    const char* stamp;
    const char* areaM2;       // the walk's
    const char* fieldAreaM2;  // the fitted field's
    const char* length;
    bool edited = false;
};

// Builds a summary row from the short form above. Every record gets the same centroid, so a row
// has a place on the map unless a test blanks it.
SummaryRecord RecordOf(const Given& given) {
    SummaryRecord record;
    record.values[kFileColumn] = given.file;
    record.values[kStatusColumn] = "read";
    record.values[kKindColumn] = given.kind;
    record.values[kStampColumn] = given.stamp;
    // Must be set before the length is stored, because it picks the column: 310.2 for an "Area"
    // goes under the perimeter, 1200 for a "Vehicle" under the track length.
    record.areaKind = std::string(given.kind) == "Area" || std::string(given.kind) == "LengthWidth";
    record.values[kAreaM2Column] = given.areaM2;
    record.values[kFieldAreaM2Column] = given.fieldAreaM2;
    record.values[record.areaKind ? kPerimeterColumn : kTrackLengthColumn] = given.length;
    record.values[kEditedColumn] = given.edited ? "true" : "false";
    record.values[kCentroidLatitudeColumn] = "30.5";
    record.values[kCentroidLongitudeColumn] = "114.3";
    return record;
}

// Read in this order; their places below are the indices of the rows.
const std::vector<Given> kGiven = {
    {"/a/面积测量2015年04月09日.nmea", "Area", "2015-04-09T08:00:00+08:00", "6000.5", "5990.1", "310.2", true},
    {"/a/Field-B.GPX", "Vehicle", "2015-04-08T23:30:00Z", "", "", "1200"},                // 07:30 on the 9th in Beijing
    {"/a/sub/field-c.kml", "Area", "2016-01-01T00:00:00+08:00", "90", "", "40"},          // no fitted field
    {"/a/no-stamp.nmea", "Distance", "", "", "", ""},                                       // nothing to sort by
    {"/a/LONG.nmea", "Area", "2015-04-09T07:59:59+08:00", "12000", "11990.0", "500", false},
};

// Adds everything as one batch into an empty list, so row i of the list is kGiven[i]. The expected
// index lists in the tests rely on that.
ArchiveList ListOfGiven() {
    std::vector<ArchiveRow> rows;
    for (const Given& given : kGiven) rows.emplace_back(RecordOf(given));
    ArchiveList list;
    list.Add(std::move(rows));
    return list;
}

std::vector<std::size_t> Shown(const ArchiveList& list) { return list.ShownRows(); }

TEST(ArchiveRow, TakesTheFittedFieldsFiguresWhereItHasThemAndParsesTheStampOnce) {
    const ArchiveList list = ListOfGiven();
    EXPECT_DOUBLE_EQ(list.Row(0).areaM2, 5990.1) << "the fitted field's area before the walk's";
    EXPECT_DOUBLE_EQ(list.Row(2).areaM2, 90.0) << "the walk's where nothing was fitted";
    // An empty area cell becomes NaN rather than 0, so a missing value cannot be mistaken for a
    // measured one.
    EXPECT_TRUE(std::isnan(list.Row(1).areaM2));
    EXPECT_DOUBLE_EQ(list.Row(0).lengthM, 310.2) << "an area kind's length is its perimeter";
    EXPECT_DOUBLE_EQ(list.Row(1).lengthM, 1200.0) << "a track's is its length";
    // The lower-case name has lost its folder, which is why a name filter does not match on
    // folders.
    EXPECT_EQ(list.Row(1).lowerName, "field-b.gpx");
    // The cell text is the label for display; the row's kind field keeps the summary's own word,
    // such as "Area", and filters are given that word.
    EXPECT_EQ(ArchiveCellText(list.Row(0), ArchiveColumn::Kind), "面积");
    EXPECT_EQ(ArchiveCellText(list.Row(1), ArchiveColumn::Kind), "车载");
    EXPECT_EQ(ArchiveCellText(list.Row(0), ArchiveColumn::AreaM2), "5990.1");
    EXPECT_EQ(ArchiveCellText(list.Row(0), ArchiveColumn::Edited), "是");
    EXPECT_EQ(ArchiveCellText(list.Row(4), ArchiveColumn::Edited), "");
    EXPECT_EQ(list.Row(1).stampDay, DaysFromCivil(2015, 4, 8)) << "the day is the stamp's own";
    // 23:30Z is 07:30 at +08:00, half an hour before row 0's 08:00. The instant is normalised
    // across zones while the day above is not, so sorting and day filtering can see the same stamp
    // differently.
    EXPECT_EQ(list.Row(1).stampSeconds, list.Row(0).stampSeconds - 30 * 60);
    EXPECT_EQ(list.Row(3).stampSeconds, kNoStamp);
    EXPECT_EQ(list.Row(0).Record().values, RecordOf(kGiven[0]).values) << "the summary's row comes back whole";
}

// A log of several tracks gives a row for each: each opens its own track,
// and a later one is named as the commands name it.
TEST(ArchiveRow, EachTrackOfALogIsARowOfItsOwn) {
    // A track cell that is not a positive number falls back to track 1, and the first track is
    // shown without a suffix. With "3" the row opens track 3 and is shown as "/a/tracks.gpx#3".
    const struct {
        const char* track;
        int taken;
        const char* shown;
    } cases[] = {
        {"1", 1, "/a/tracks.gpx"},
        {"3", 3, "/a/tracks.gpx#3"},
        {"", 1, "/a/tracks.gpx"},   // a row of an older cache
        {"0", 1, "/a/tracks.gpx"},  // no track 0
        {"x", 1, "/a/tracks.gpx"},
    };
    for (const auto& c : cases) {
        SummaryRecord record = RecordOf({"/a/tracks.gpx", "Area", "2015-04-09T08:00:00+08:00", "1", "", "1"});
        record.values[kTrackColumn] = c.track;
        const ArchiveRow row(record);
        EXPECT_EQ(row.track, c.taken) << c.track;
        EXPECT_EQ(ArchiveCellText(row, ArchiveColumn::File), c.shown) << c.track;
    }
}

// The accepted cases cover both signs of zone offset: 19:00 at -05:00 on the last day of 1969 is
// midnight UTC, so 0. The 2000-03-01 case counts the leap day: 11017 days times 86400 is
// 951868800.
TEST(ArchiveRow, StampsOtherThanIso8601AreNone) {
    struct Case {
        const char* text;
        bool read;
        std::int64_t seconds;
    } cases[] = {
        {"1970-01-01T00:00:00Z", true, 0},
        {"1970-01-01T08:00:00+08:00", true, 0},
        {"1969-12-31T19:00:00-05:00", true, 0},
        {"2000-03-01T00:00:00.250Z", true, 951868800},  // a fraction is not sorted on
        {"2015-04-09 08:00:00", false, 0},               // no T
        {"2015-13-09T08:00:00Z", false, 0},              // no 13th month
        {"2015-04-09T08:00:00+0800", false, 0},          // the zone without its colon
        {"2015-04-09T08:00:00Zjunk", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the cases expecting 0 prove the value was written, not merely left
        // alone.
        std::int64_t seconds = -1;
        std::int32_t day = 0;
        EXPECT_EQ(ParseStamp(c.text, &seconds, &day), c.read) << c.text;
        // After a refusal the outputs are not checked, so callers should go by the return value;
        // the zeros in those cases are fillers.
        if (c.read) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
    }
}

TEST(ArchiveList, FiltersByAPartOfTheFileNameInAnyCase) {
    ArchiveList list = ListOfGiven();
    // No sort is chosen here, so the expected orders also pin the default: by time, ascending.
    const struct {
        const char* typed;
        std::vector<std::size_t> shown;
    } cases[] = {
        {"", {1, 4, 0, 2, 3}},        // every row, by time, the one without a stamp last
        {"FIELD", {1, 2}},            // case does not matter
        {"sub", {}},                  // the name, not its folder
        {"面积", {0}},
        {".nmea", {4, 0, 3}},
        {"nothing like it", {}},
    };
    // One list serves all the cases, which shows that a new filter starts again from every row:
    // "sub" leaves nothing, yet the next filter finds row 0.
    for (const auto& c : cases) {
        ArchiveFilter filter;
        filter.name = c.typed;
        list.SetFilter(filter);
        EXPECT_EQ(Shown(list), c.shown) << '"' << c.typed << '"';
    }
}

TEST(ArchiveList, FiltersByDaysAndKind) {
    ArchiveList list = ListOfGiven();
    const std::int32_t april8 = DaysFromCivil(2015, 4, 8), april9 = DaysFromCivil(2015, 4, 9);
    // Both bounds are inclusive, and nullopt leaves that side open. Setting even one bound drops
    // row 3, which has no stamp; with neither set it can be shown, as the "Distance" case does.
    const struct {
        std::optional<std::int32_t> from, to;
        const char* kind;
        std::vector<std::size_t> shown;
    } cases[] = {
        {april9, april9, "", {4, 0}},           // one day, in each stamp's own zone; the row without a stamp is out of any range
        {april8, april8, "", {1}},              // 23:30Z is the 8th as its stamp writes it
        {std::nullopt, april9, "", {1, 4, 0}},  // no start
        {DaysFromCivil(2015, 12, 31), std::nullopt, "", {2}},
        {april9, april8, "", {}},               // an empty range
        {std::nullopt, std::nullopt, "Area", {4, 0, 2}},
        {april9, april9, "Area", {4, 0}},
        {std::nullopt, std::nullopt, "Distance", {3}},
    };
    for (const auto& c : cases) {
        ArchiveFilter filter;
        filter.fromDay = c.from;
        filter.toDay = c.to;
        filter.kind = c.kind;
        list.SetFilter(filter);
        EXPECT_EQ(Shown(list), c.shown) << c.kind;
    }
    // The last filter shows just the "Distance" row, yet all three kinds are returned: they are
    // gathered from the rows read, not from those shown.
    EXPECT_EQ(list.Kinds(), (std::vector<std::string>{"Area", "Vehicle", "Distance"}));
}

// Descending is not the ascending result turned round. Equal cells keep their reading order and
// empty ones stay at the end in both directions, so rows 1 and 3, with no area, close both area
// orders.
TEST(ArchiveList, SortsNumbersByValueDatesByTimeAndEmptyCellsLastEitherWay) {
    ArchiveList list = ListOfGiven();
    const struct {
        ArchiveColumn column;
        bool ascending;
        std::vector<std::size_t> shown;
    } cases[] = {
        {ArchiveColumn::Date, true, {1, 4, 0, 2, 3}},   // by the time: 23:30Z is 07:30 in +08:00, before 07:59:59
        {ArchiveColumn::Date, false, {2, 0, 4, 1, 3}},
        {ArchiveColumn::AreaM2, true, {2, 0, 4, 1, 3}},  // 90 < 5990.1 < 11990 as numbers, not texts
        {ArchiveColumn::AreaM2, false, {4, 0, 2, 1, 3}}, // the empty stay last, in reading order
        {ArchiveColumn::Length, true, {2, 0, 4, 1, 3}},
        {ArchiveColumn::Kind, true, {0, 2, 4, 1, 3}},    // the device's order of kinds, equals as read
        {ArchiveColumn::Edited, false, {0, 1, 2, 3, 4}},
        {ArchiveColumn::File, true, {1, 4, 3, 2, 0}},    // bytes: "/a/F" < "/a/L" < "/a/n" < "/a/s" < UTF-8
    };
    for (const auto& c : cases) {
        list.SortBy(c.column, c.ascending);
        EXPECT_EQ(Shown(list), c.shown) << ArchiveColumnHeading(c.column) << (c.ascending ? " up" : " down");
    }
}

// The list starts sorted by date, so the first click on the area column counts as a new column.
// The final click also shows that the descending direction is not carried over to the next column.
TEST(ArchiveList, AClickOnTheSameColumnReversesAndAnotherStartsAscending) {
    ArchiveList list = ListOfGiven();
    list.ClickColumn(ArchiveColumn::AreaM2);
    EXPECT_TRUE(list.Ascending());
    list.ClickColumn(ArchiveColumn::AreaM2);
    EXPECT_FALSE(list.Ascending());
    list.ClickColumn(ArchiveColumn::Length);
    EXPECT_TRUE(list.Ascending());
    EXPECT_EQ(list.SortColumn(), ArchiveColumn::Length);
}

// A position in the shown list and a row's index are different numbers: position 0 here is row 4,
// the largest area. Mixing them up would open the wrong file.
TEST(ArchiveList, ShownRowsMapBackToTheRowsReadAfterFilteringSortingAndAdding) {
    ArchiveList list = ListOfGiven();
    ArchiveFilter filter;
    filter.kind = "Area";
    list.SetFilter(filter);
    list.SortBy(ArchiveColumn::AreaM2, false);
    ASSERT_EQ(list.ShownCount(), 3u);
    EXPECT_EQ(list.RowOfShown(0), 4u);
    EXPECT_EQ(list.Shown(0).Cell(kFileColumn), "/a/LONG.nmea");
    // A batch read later goes into its place in the order, the filter kept.
    std::vector<ArchiveRow> more;
    // These become rows 5 and 6. With 99999 the first goes to the top, and the second is hidden by
    // the kind filter. The earlier rows keep their indices, so an index held from before the batch
    // stays valid.
    more.emplace_back(RecordOf({"/b/biggest.nmea", "Area", "2017-01-01T00:00:00Z", "99999", "", "1"}));
    more.emplace_back(RecordOf({"/b/track.nmea", "Vehicle", "2017-01-01T00:00:00Z", "", "", "1"}));
    list.Add(std::move(more));
    EXPECT_EQ(list.RowCount(), 7u);
    EXPECT_EQ(Shown(list), (std::vector<std::size_t>{5, 4, 0, 2}));
    EXPECT_EQ(list.Shown(0).Cell(kFileColumn), "/b/biggest.nmea");
}

// The ring is a reduced copy for drawing. A fitted parcel is preferred over the outline, and
// thinning applies when there are more points than the limit.
TEST(ArchiveRow, KeepsAtMostSixtyFourPointsOfTheFittedRingElseTheOutline) {
    SummaryRecord record = RecordOf(kGiven[0]);
    for (int i = 0; i < 1000; ++i) {
        const double a = 2 * M_PI * i / 1000;
        // A circle of 1000 points, 0.001 degrees in radius, far above the limit so that thinning
        // has to happen.
        record.outline.push_back({30.5 + 1e-3 * std::sin(a), 114.3 + 1e-3 * std::cos(a)});
    }
    const ArchiveRow fromOutline(record);
    EXPECT_EQ(fromOutline.ring.size(), kArchiveRingPoints);
    // The outline is still in the record, so getting four points back proves the parcel wins. Four
    // is under the limit, so none is dropped.
    record.parcel = {{30.5, 114.3}, {30.501, 114.3}, {30.501, 114.301}, {30.5, 114.301}};
    const ArchiveRow fromParcel(record);
    ASSERT_EQ(fromParcel.ring.size(), 4u) << "the fitted field's ring, whole";
    EXPECT_DOUBLE_EQ(fromParcel.ring[1].latitude, 30.501);
}

TEST(ArchiveMap, SendsEachListedFieldInTheListsOrderAndReadsAClickAsData) {
    ArchiveList list = ListOfGiven();
    std::vector<ArchiveRow> rows;
    SummaryRecord withRing = RecordOf({"/c/ring.nmea", "Area", "2014-01-01T00:00:00Z", "1", "", "1"});
    withRing.parcel = {{30.0, 114.0}, {30.001, 114.0}, {30.001, 114.001}};
    rows.emplace_back(withRing);
    SummaryRecord nowhere = RecordOf({"/c/nowhere.nmea", "Area", "2014-01-02T00:00:00Z", "1", "", "1"});
    // Blanking one of the two coordinates is enough to leave the row without a place, since it has
    // no ring either.
    nowhere.values[kCentroidLatitudeColumn] = "";
    rows.emplace_back(nowhere);
    list.Add(std::move(rows));
    ArchiveFilter filter;
    filter.name = "ring";
    list.SetFilter(filter);
    PageCall call = ShowArchiveCall(list);
    EXPECT_EQ(call.name, "OstrelShowArchive");
    ASSERT_EQ(call.arguments.size(), 1u);
    // Points are written latitude first with eight decimals, and the ring is not closed by
    // repeating its first point.
    EXPECT_EQ(call.arguments[0],
              "{\"fields\":[{\"ring\":[[30.00000000,114.00000000],[30.00100000,114.00000000],[30.00100000,114.00100000]]}]}");
    filter.name = "nowhere";
    list.SetFilter(filter);
    // The null keeps the array as long as the shown list. The page reports a click by position, so
    // leaving the entry out would shift every later field onto its neighbour's file.
    EXPECT_EQ(ShowArchiveCall(list).arguments[0], "{\"fields\":[null]}") << "a row with no place keeps its index";
    filter.name = "field-b";
    list.SetFilter(filter);
    // With no ring the centroid is sent as a single point, under "at" instead of "ring".
    EXPECT_EQ(ShowArchiveCall(list).arguments[0], "{\"fields\":[{\"at\":[30.50000000,114.30000000]}]}");

    // The message comes from the page as text, so its form is checked strictly: the right prefix,
    // complete JSON, one member, and a whole number below the count. With a count of 7, 6 is the
    // last index accepted. The final case is the largest 64-bit unsigned value, which must be
    // refused and not wrap round to a small index.
    const struct {
        const char* message;
        std::optional<std::size_t> index;
    } cases[] = {
        {"archive-open:{\"index\":0}", 0},
        {"archive-open:{\"index\":6}", 6},
        {"archive-open:{\"index\":7}", std::nullopt},       // past the list
        {"archive-open:{\"index\":-1}", std::nullopt},
        {"archive-open:{\"index\":1.5}", std::nullopt},
        {"archive-open:{\"index\":\"2\"}", std::nullopt},   // a text is no number
        {"archive-open:{\"index\":1,\"more\":2}", std::nullopt},
        {"archive-open:[1]", std::nullopt},
        {"archive-open:{\"index\":1", std::nullopt},
        {"field-edit:{\"index\":1}", std::nullopt},
        {"archive-open:{\"index\":18446744073709551615}", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ArchiveOpenIndex(c.message, 7), c.index) << c.message;
}

// Checks the results at scale, not the time taken. The data is computed from i, so the right
// counts are known without a second implementation to compare with.
TEST(ArchiveList, TwentyThousandRowsFilterAndSortToTheRightRows) {
    std::vector<ArchiveRow> rows;
    rows.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        char name[64], stamp[40], area[32];
        // Padding to five digits is what makes the filter exact: file 1234 is "Field-01234", which
        // does not contain "field-1", so 10000 names match.
        std::snprintf(name, sizeof name, "/big/v%03d/Field-%05d.nmea", i / 100, i);
        // Days stop at 28, so each month and day pair is a real date, February included.
        std::snprintf(stamp, sizeof stamp, "2015-%02d-%02dT08:00:00+08:00", 1 + i % 12, 1 + i % 28);
        // 7919 shares no factor with 20000, so the areas are all different and arrive out of
        // order: i = 3 gives 23757 % 20000, that is "3757.5". Sorting therefore has real work to
        // do.
        std::snprintf(area, sizeof area, "%d.5", (i * 7919) % 20000);
        rows.emplace_back(RecordOf({name, i % 2 ? "Area" : "Vehicle", stamp, area, "", "1"}));
    }
    ArchiveList list;
    list.Add(std::move(rows));
    ArchiveFilter filter;
    filter.name = "FIELD-1";  // Field-10000 to Field-19999
    list.SetFilter(filter);
    EXPECT_EQ(list.ShownCount(), 10000u);
    // Clearing the name first leaves the kind as the sole condition; odd values of i are "Area",
    // which makes 10000 rows again.
    filter.name = "";
    filter.kind = "Area";
    list.SetFilter(filter);
    list.SortBy(ArchiveColumn::AreaM2, true);
    ASSERT_EQ(list.ShownCount(), 10000u);
    // Starts at 1 because each row is compared with the one before it. A NaN area would fail the
    // comparison too, so this also shows that no row here lost its area.
    for (std::size_t k = 1; k < list.ShownCount(); ++k) {
        ASSERT_LE(list.Shown(k - 1).areaM2, list.Shown(k).areaM2) << k;
        ASSERT_EQ(list.Shown(k).kind, "Area");
    }
}

}  // namespace
}  // namespace ostrel
