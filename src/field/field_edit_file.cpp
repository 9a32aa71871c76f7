#include "field_edit_file.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sys/stat.h>

#include "earth_position.hpp"
#include "output_file.hpp"
#include "side_selection.hpp"

namespace ostrel {
namespace {

// The stamp's texts are shown (the window's notice, the report): kept short,
// and cut between characters, never inside one.
constexpr std::size_t kMostStampBytes = 64;
std::string Utf8Prefix(std::string text, std::size_t most) {
    if (text.size() <= most) return text;
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}


using Json = nlohmann::json;

FieldEditRead Ignored(EditFault fault, std::string detail = {}) {
    FieldEditRead read;
    read.state = EditFileState::Ignored;
    read.fault = fault;
    read.detail = std::move(detail);
    return read;
}

bool IsHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A pair of finite numbers within the Earth's degrees, as WGS-84 latitude and
// longitude.
std::optional<GeoPosition> ReadPosition(const Json& value) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return std::nullopt;
    const GeoPosition p{value[0].get<double>(), value[1].get<double>()};
    if (!IsPositionOnEarth(p.latitude, p.longitude)) return std::nullopt;
    return p;
}

}  // namespace

std::string FieldEditKey(const std::string& measurementPath, int track) {
    if (track <= 1) return measurementPath;
    return measurementPath + ".track" + std::to_string(track);
}

std::string FieldEditPath(const std::string& measurementPath) {
    return measurementPath + std::string(kFieldEditSuffix);
}

const char* EditFaultCode(EditFault fault) {
    for (const EditFaultNames& names : kEditFaults) {
        if (names.fault == fault) return names.code;
    }
    return "";
}

const char* EditFaultWords(EditFault fault) {
    for (const EditFaultNames& names : kEditFaults) {
        if (names.fault == fault) return names.words;
    }
    return "";
}

std::string FieldEditRead::StatusText() const {
    switch (state) {
        case EditFileState::None: return "none";
        case EditFileState::Applied: return "applied";
        case EditFileState::Ignored: break;
    }
    std::string text = std::string("ignored: ") + EditFaultCode(fault);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

FieldEditRead ParseFieldEdit(std::string_view text, std::size_t walkPoints, std::string_view sha256) {
    if (text.size() > kMostEditFileBytes) return Ignored(EditFault::TooLarge);
    const Json object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded()) return Ignored(EditFault::NotJson);
    if (!object.is_object()) return Ignored(EditFault::NotAnEdit, "not a JSON object");
    const auto version = object.find("ostrel_edit");
    if (version == object.end()) return Ignored(EditFault::NotAnEdit, "no \"ostrel_edit\"");
    if (!version->is_number_integer() || version->get<long long>() != kFieldEditVersion) {
        return Ignored(EditFault::UnknownVersion, "\"ostrel_edit\" is " + version->dump(-1, ' ', true, Json::error_handler_t::replace).substr(0, 40));
    }
    FieldEditRead read;
    read.state = EditFileState::Applied;
    if (const auto saved = object.find("saved"); saved != object.end() && saved->is_string()) {
        read.saved = Utf8Prefix(saved->get<std::string>(), kMostStampBytes);
    }
    if (const auto program = object.find("program"); program != object.end() && program->is_string()) {
        read.program = Utf8Prefix(program->get<std::string>(), kMostStampBytes);
    }
    if (const auto hash = object.find("measurement_sha256"); hash != object.end()) {
        if (!hash->is_string() || !IsHexDigest(hash->get<std::string>())) {
            return Ignored(EditFault::NotAnEdit, "\"measurement_sha256\" is not 64 hex digits");
        }
        if (!sha256.empty() && hash->get<std::string>() != sha256) return Ignored(EditFault::OtherMeasurement);
    }
    if (const auto corners = object.find("corners"); corners != object.end()) {
        if (!corners->is_array()) return Ignored(EditFault::BadCorners, "not a list");
        if (corners->size() > kMostSides) {
            return Ignored(EditFault::BadCorners, "more than " + std::to_string(kMostSides) + " corners");
        }
        std::vector<GeoPosition> positions;
        for (const Json& corner : *corners) {
            const std::optional<GeoPosition> p = ReadPosition(corner);
            if (!p) return Ignored(EditFault::BadCorners, "corner " + std::to_string(positions.size() + 1) + " is no position");
            positions.push_back(*p);
        }
        if (const CornersFault fault = HandCornersFault(positions); fault != CornersFault::None) {
            return Ignored(EditFault::BadCorners, CornersFaultText(fault));
        }
        read.edit.corners = std::move(positions);
    }
    if (const auto excluded = object.find("excluded"); excluded != object.end()) {
        if (!excluded->is_array()) return Ignored(EditFault::BadExcluded, "not a list");
        if (excluded->size() > walkPoints) {
            return Ignored(EditFault::BadExcluded, "more indices than the walk's " + std::to_string(walkPoints) + " points");
        }
        for (const Json& index : *excluded) {
            if (!index.is_number_unsigned() || index.get<std::uint64_t>() >= walkPoints) {
                return Ignored(EditFault::BadExcluded,
                               "an index that is no point of the walk's " + std::to_string(walkPoints));
            }
            read.edit.excluded.push_back(static_cast<std::size_t>(index.get<std::uint64_t>()));
        }
        std::sort(read.edit.excluded.begin(), read.edit.excluded.end());
        read.edit.excluded.erase(std::unique(read.edit.excluded.begin(), read.edit.excluded.end()),
                                 read.edit.excluded.end());
    }
    return read;
}

FieldEditRead ReadFieldEdit(const std::string& measurementPath, std::size_t walkPoints, std::string_view sha256) {
    const std::string path = FieldEditPath(measurementPath);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return Ignored(EditFault::CannotRead, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) return Ignored(EditFault::CannotRead, "not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > kMostEditFileBytes) return Ignored(EditFault::TooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Ignored(EditFault::CannotRead, std::strerror(errno));
    std::string text;
    text.resize(static_cast<std::size_t>(kMostEditFileBytes) + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return Ignored(EditFault::CannotRead, "read failed");
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseFieldEdit(text, walkPoints, sha256);
}

std::string FieldEditText(const FieldEdit& edit, const FieldEditStamp& stamp) {
    Json object = Json::object();
    object["ostrel_edit"] = kFieldEditVersion;
    object["program"] = stamp.program;
    object["saved"] = stamp.saved;
    if (!stamp.sha256.empty()) object["measurement_sha256"] = stamp.sha256;
    if (edit.corners) {
        Json corners = Json::array();
        for (const GeoPosition& c : *edit.corners) corners.push_back(Json::array({c.latitude, c.longitude}));
        object["corners"] = std::move(corners);
    }
    if (!edit.excluded.empty()) object["excluded"] = edit.excluded;
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

Outcome SaveFieldEdit(const std::string& measurementPath, const FieldEdit& edit, const FieldEditStamp& stamp) {
    const std::string path = FieldEditPath(measurementPath);
    if (edit.Empty()) {
        if (std::remove(path.c_str()) != 0 && errno != ENOENT) return CannotWrite(path, errno);
        return {};
    }
    OutputFile file(path);
    if (Outcome opened = file.Open(); !opened) return opened;
    if (Outcome written = file.Write(FieldEditText(edit, stamp)); !written) return written;
    return file.Commit();
}

Outcome SetAsideIgnoredEdit(const std::string& measurementPath) {
    const std::string path = FieldEditPath(measurementPath);
    const std::string aside = path + std::string(kSetAsideSuffix);
    if (std::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) return CannotWrite(aside, errno);
    return {};
}

std::string UtcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace ostrel
