#include "gdal_session.hpp"

#include <cpl_error.h>
#include <cpl_http.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <iterator>
#include <mutex>

namespace ostrel {
namespace {

constexpr std::pair<const char*, const char*> kSettings[] = {
    // GDAL would list the folder of the name it opens (/proc/self/fd) in
    // search of side files; the log is the one file it may look at.
    {"GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR"},
    // A style a KML document names outside itself (styleUrl= a path or a
    // URL) is neither read nor fetched.
    {"LIBKML_EXTERNAL_STYLE", "NO"},
};

constexpr std::size_t kMaxFailures = 4;

// libkml builds its table of KML elements on first use without a lock
// (kmldom::Xsd::GetSchema); reading one small document here, under the once
// flag, builds it before reading threads can race for it.
void ReadFirstKml() {
    static const char kKml[] =
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark><LineString><coordinates>0,0 1,1"
        "</coordinates></LineString></Placemark></kml>";
    static const char kPath[] = "/vsimem/ostrel-first.kml";
    CPLErrorHandlerPusher quiet(DropGdalMessage);
    VSIFCloseL(VSIFileFromMemBuffer(kPath, reinterpret_cast<GByte*>(const_cast<char*>(kKml)), sizeof kKml - 1,
                                    FALSE));
    const char* const drivers[] = {"LIBKML", nullptr};
    if (GDALDatasetH dataset = GDALOpenEx(kPath, GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)) {
        if (OGRLayerH layer = GDALDatasetGetLayer(dataset, 0)) {
            while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) OGR_F_Destroy(feature);
        }
        GDALClose(dataset);
    }
    VSIUnlink(kPath);
}

}  // namespace

void CPL_STDCALL DropGdalMessage(CPLErr, CPLErrorNum, const char*) {}

void PrepareGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        OSRSetPROJEnableNetwork(FALSE);
        ReadFirstKml();
    });
}

GdalReadingSettings::GdalReadingSettings() {
    for (const auto& [key, value] : kSettings) {
        const char* previous = CPLGetThreadLocalConfigOption(key, nullptr);
        m_previous.emplace_back(previous != nullptr, previous != nullptr ? previous : "");
        CPLSetThreadLocalConfigOption(key, value);
    }
}

GdalReadingSettings::~GdalReadingSettings() {
    for (std::size_t i = 0; i < std::size(kSettings); ++i) {
        CPLSetThreadLocalConfigOption(kSettings[i].first,
                                      m_previous[i].first ? m_previous[i].second.c_str() : nullptr);
    }
}

struct GdalNoNetworkCallback {
    static CPLHTTPResult* Refuse(const char* url, CSLConstList, GDALProgressFunc, void*,
                                 CPLHTTPFetchWriteFunc, void*, void* self) {
        std::string& refused = static_cast<GdalNoNetwork*>(self)->m_refused;
        if (refused.empty()) refused = url;
        auto* result = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
        result->nStatus = 1;
        result->pszErrBuf = CPLStrdup("no network access while reading a log");
        return result;
    }
};

GdalNoNetwork::GdalNoNetwork() { CPLHTTPPushFetchCallback(GdalNoNetworkCallback::Refuse, this); }

GdalNoNetwork::~GdalNoNetwork() { CPLHTTPPopFetchCallback(); }

struct GdalMessagesCallback {
    static void CPL_STDCALL Catch(CPLErr level, CPLErrorNum, const char* message) {
        auto& failures = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData())->m_failures;
        if (level < CE_Failure || failures.size() >= kMaxFailures) return;
        if (!failures.empty() && failures.back() == message) return;
        failures.emplace_back(message);
    }
};

GdalMessages::GdalMessages() { CPLPushErrorHandlerEx(GdalMessagesCallback::Catch, this); }

GdalMessages::~GdalMessages() { CPLPopErrorHandler(); }

std::string GdalMessages::Text(const std::string& gdalPath) const {
    std::string text;
    for (const std::string& failure : m_failures) {
        if (!text.empty()) text += "; ";
        text += failure;
    }
    for (std::size_t at = text.find(gdalPath); at != std::string::npos; at = text.find(gdalPath, at)) {
        text.replace(at, gdalPath.size(), "file");
    }
    return text;
}

}  // namespace ostrel
