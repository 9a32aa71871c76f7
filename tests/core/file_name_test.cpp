#include "file_name.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace ostrel {
namespace {

TEST(FileName, ExtensionIsWhatFollowsTheNamesLastDot) {
    struct {
        const char* path;
        const char* extension;
    } const cases[] = {
        {"/home/farmer/田/field.KML", "KML"},
        {"track.tar.gz", "gz"},
        {"/data.d/track", ""},  // a dot in a folder's name is no extension
        {"track.", ""},
        {".kml", "kml"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
}

// Names typed by users: ASCII letters in any case, other bytes as they are.
TEST(FileName, NamesAreComparedIgnoringTheCaseOfAsciiLetters) {
    enum class Format { GeoJson, Csv };
    static constexpr std::pair<std::string_view, Format> kNames[] = {{"geojson", Format::GeoJson},
                                                                      {"csv", Format::Csv}};
    EXPECT_EQ(ValueNamed(kNames, "GeoJSON"), Format::GeoJson);
    EXPECT_EQ(ValueNamed(kNames, "CSV"), Format::Csv);
    EXPECT_EQ(ValueNamed(kNames, "csv "), std::nullopt);
    EXPECT_EQ(ValueNamed(kNames, ""), std::nullopt);
    EXPECT_TRUE(EqualsIgnoringCase("面积.NMEA", "面积.nmea"));
    EXPECT_FALSE(EqualsIgnoringCase("\xC3\xA9", "\xC3\x89")) << "é and É are other bytes, not ASCII letters";
    EXPECT_FALSE(EqualsIgnoringCase("[", "{")) << "only letters have a case";
}

}  // namespace
}  // namespace ostrel
