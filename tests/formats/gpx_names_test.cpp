// The quick scan of a GPX file's track and route names, against GDAL's own
// reading of the same text (its "tracks" and "routes" layers), which the
// scan stands in for.
#include <gtest/gtest.h>

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <optional>
#include <string>
#include <vector>

#include "gpx_names.hpp"

namespace ostrel {
namespace {

// GDAL's names of the layer's features, by feature id.
std::vector<std::string> GdalNames(const std::string& document, const char* layerName) {
    GDALAllRegister();
    const std::string path = "/vsimem/gpx-names-test.gpx";
    VSIFCloseL(VSIFileFromMemBuffer(path.c_str(), reinterpret_cast<GByte*>(const_cast<char*>(document.data())),
                                    static_cast<vsi_l_offset>(document.size()), FALSE));
    std::vector<std::string> names;
    {
        const char* const drivers[] = {"GPX", nullptr};
        GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR, drivers, nullptr, nullptr));
        OGRLayer* layer = dataset ? dataset->GetLayerByName(layerName) : nullptr;
        if (layer != nullptr) {
            const int field = layer->GetLayerDefn()->GetFieldIndex("name");
            for (const auto& feature : *layer) {
                const auto id = static_cast<std::size_t>(feature->GetFID());
                if (names.size() <= id) names.resize(id + 1);
                names[id] = feature->IsFieldSetAndNotNull(field) ? feature->GetFieldAsString(field) : "";
            }
        }
    }
    VSIUnlink(path.c_str());
    return names;
}

const std::string kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">)";
const std::string kPoint = R"(<trkpt lat="30.5" lon="114.3"/>)";

TEST(ScanGpxNames, GivesTheNamesGdalReads) {
    const struct {
        const char* why;
        std::string body;
    } cases[] = {
        {"named and unnamed tracks, empty ones between",
         "<trk><name>东地</name><trkseg>" + kPoint + "</trkseg></trk><trk/><trk><trkseg>" + kPoint +
             "</trkseg></trk><trk><name>b</name></trk>"},
        {"a point's name is not its track's; the name after the segments",
         "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><name>point</name></trkpt></trkseg><name>late</name></trk>"},
        {"references and CDATA", "<trk><name>a &amp; b &lt;c&gt; &#x4E1C;&#22320; <![CDATA[<x>&amp;]]>!</name></trk>"},
        {"white space kept", "<trk><name>\n  Field 7\n</name><trkseg>" + kPoint + "</trkseg></trk>"},
        {"comments, a processing instruction and a track inside one",
         "<!-- <trk><name>no</name></trk> --><?pi <trk> ?><trk><!-- c --><name>yes</name></trk>"},
        {"a track inside a waypoint's extensions counts, as GDAL counts it",
         "<wpt lat=\"1\" lon=\"2\"><extensions><trk><name>no</name></trk></extensions></wpt><trk><name>one</name></trk>"},
        {"a prefixed element is no track", "<gpx:trk xmlns:gpx=\"http://www.topografix.com/GPX/1/1\"><gpx:name>p</gpx:name></gpx:trk>"},
        {"an empty name", "<trk><name/></trk><trk><name></name></trk>"},
        {"no track at all", "<wpt lat=\"1\" lon=\"2\"><name>w</name></wpt>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string document = kHead + c.body + "</gpx>";
        const std::optional<std::vector<std::string>> scanned = ScanGpxNames(document, "trk");
        ASSERT_TRUE(scanned.has_value());
        std::vector<std::string> gdal = GdalNames(document, "tracks");
        // GDAL numbers every track; the scan too, named or not.
        EXPECT_EQ(*scanned, gdal);
    }
    const std::string routes = kHead + "<rte><name>r1</name><rtept lat=\"1\" lon=\"2\"><name>p</name></rtept></rte>"
                                       "<rte/><rte><name>r3</name></rte></gpx>";
    EXPECT_EQ(ScanGpxNames(routes, "rte").value(), GdalNames(routes, "routes"));
}

TEST(ScanGpxNames, LeavesToTheParserWhatItCannotFollow) {
    const char* const bodies[] = {
        "<trk><name>&copy;</name></trk>",                    // an entity a DOCTYPE would declare
        "<trk><name>a<b>c</b></name></trk>",                 // markup inside the name
        "<trk><name>&#0;</name></trk>",                      // no character
        "<trk><name>unended",                                // cut off
        "<trk><!-- unended comment <name>x</name></trk>",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(ScanGpxNames(kHead + body + "</gpx>", "trk").has_value());
    }
    EXPECT_FALSE(ScanGpxNames("<!DOCTYPE gpx [<!ENTITY n \"x\">]>" + kHead + "<trk><name>&n;</name></trk></gpx>", "trk"));
}

}  // namespace
}  // namespace ostrel
