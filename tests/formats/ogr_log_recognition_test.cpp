/*
 * Hands RecognizeOgrLog the opening text of a log and checks which SourceFormat, if any, it
 * derives from it. One test runs a table of heads in which XML is judged by the name of its root
 * element, and JSON by its top-level type, or by its features where the text stops before that
 * type. The other builds input longer than kOgrLogHeadSize and puts the telling part behind that
 * limit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ogr_log.hpp"

namespace ostrel {
namespace {

constexpr std::optional<SourceFormat> kNone = std::nullopt;

TEST(RecognizeOgrLog, TellsTheFormatFromTheContent) {
    // The comment is 4 + 5000 + 3 = 5007 bytes, so the gpx tag put after it below ends at byte
    // 5012. The row expects that root to go unseen, which holds only while kOgrLogHeadSize is
    // smaller than that.
    const std::string longComment = "<!--" + std::string(5000, 'x') + "-->";
    struct {
        // A std::string, so that a head may hold zero bytes. The UTF-16 row gives its length, 12,
        // for a byte order mark of 2 bytes and 5 characters of 2 bytes; the literal alone would
        // end at the first zero.
        std::string head;
        std::optional<SourceFormat> format;
        const char* why;
    } const cases[] = {
        {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">", SourceFormat::Gpx,
         "GPX after the XML declaration"},
        {"<gpx>", SourceFormat::Gpx, "GPX without a declaration"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><gpx\n version=\"1.0\">", SourceFormat::Gpx,
         "a UTF-8 byte order mark"},
        {"  \r\n\t<!-- by hand --><?xsl-stylesheet href=\"a\"?>\n<gpx/>", SourceFormat::Gpx,
         "white space, a comment, a processing instruction, an empty root"},
        {"<!DOCTYPE gpx [<!ENTITY a \"x > y ]\"><!-- ] > -->]><gpx>", SourceFormat::Gpx,
         "a DOCTYPE whose subset holds '>' and ']' in a string and in a comment"},
        {"<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">", SourceFormat::Kml, "KML"},
        {"<kml>", SourceFormat::Kml, "KML without a namespace"},
        {"<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\">", kNone, "a prefixed root is not taken"},
        {"<gpxx>", kNone, "the root's whole name counts"},
        {"<html><body>gpx</body></html>", kNone, "another XML root"},
        {"<?xml version=\"1.0\"?><!-- no end", kNone, "the head ends in a comment"},
        {"<!DOCTYPE gpx [<!ENTITY a \"b\">", kNone, "the head ends in the DOCTYPE"},
        {"<gpx", kNone, "the head ends in the root's name"},
        {longComment + "<gpx>", kNone, "the root lies beyond the head"},
        {std::string("\xFF\xFE<\0g\0p\0x\0>\0", 12), kNone, "UTF-16 is not read"},
        {R"({"type": "FeatureCollection", "features": []})", SourceFormat::GeoJson, "a FeatureCollection"},
        {"\xEF\xBB\xBF\n{ \"type\" : \"Feature\" }", SourceFormat::GeoJson,
         "a Feature after a byte order mark"},
        {R"({"coordinates": [[1, 2], [3, 4]], "type": "LineString"})", SourceFormat::GeoJson,
         "a bare geometry, its type last"},
        {R"({"name": "a \"type\": \"x\" {[", "type": "MultiLineString"})", SourceFormat::GeoJson,
         "quotes and brackets inside a string are no structure"},
        {R"({"features": [{"type": "Feature", "geometry": {"type": "LineString")", SourceFormat::GeoJson,
         "the head ends before the top-level type, after its features"},
        {R"({"properties": {"type": "Feature"}})", kNone, "a type below the top level does not count"},
        {R"({"type": "Topology", "objects": {}})", kNone, "TopoJSON"},
        {R"({"type": 7})", kNone, "a type that is no string"},
        {R"({"name": "x", "valu)", kNone, "the head ends in a plain JSON object"},
        {R"([{"type": "Feature"}])", kNone, "a JSON array"},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", kNone, "an NMEA log"},
        {"2015-04-09,20:25:01,30.0,114.0\r\n", kNone, "a device's data line"},
        {"", kNone, "an empty file"},
        {" \n\t", kNone, "white space alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RecognizeOgrLog(c.head), c.format);
    }
}

// The caller may hand more than the head; only the head may decide, as it is
// all a caller that reads just the head would have.
TEST(RecognizeOgrLog, LooksAtTheHeadAlone) {
    // The opening is 14 bytes and the blanks fill kOgrLogHeadSize more, so the Topology type
    // starts behind the head. Read whole, the text would be TopoJSON and give no format.
    const std::string before = "{\"features\": [" + std::string(kOgrLogHeadSize, ' ');
    EXPECT_EQ(RecognizeOgrLog(before + "], \"type\": \"Topology\"}"), SourceFormat::GeoJson);
    const std::string comment = "<!--" + std::string(kOgrLogHeadSize, 'x') + "-->";
    EXPECT_EQ(RecognizeOgrLog(comment + "<gpx/>"), kNone);
}

}  // namespace
}  // namespace ostrel
