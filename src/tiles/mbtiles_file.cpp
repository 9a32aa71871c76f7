#include "mbtiles_file.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "image_kind.hpp"
#include "sqlite_statement.hpp"

namespace ostrel {
namespace {

// A metadata number, or `fallback` when it is absent or not a whole number.
int MetadataZoom(const std::map<std::string, std::string>& metadata, const char* key, int fallback) {
    const auto found = metadata.find(key);
    if (found == metadata.end() || found->second.empty() || found->second.size() > 2) return fallback;
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    if (*end != '\0' || value < 0 || value > kDeepestZoom) return fallback;
    return static_cast<int>(value);
}

std::string Describe(sqlite3* db, int code) {
    if ((code & 0xFF) == SQLITE_NOTADB) return "not an SQLite database";
    if ((code & 0xFF) == SQLITE_CORRUPT) return "the database is damaged";
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

}  // namespace

MBTilesFile::~MBTilesFile() {
    if (m_db) sqlite3_close_v2(m_db);
}

Result<std::unique_ptr<MBTilesFile>> MBTilesFile::Open(const std::string& path, MapSource* source) {
    const auto refused = [&path](std::string reason) { return Failure{path, 0, std::move(reason)}; };
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return refused("not a file");
    std::unique_ptr<MBTilesFile> file(new MBTilesFile);
    int code = sqlite3_open_v2(path.c_str(), &file->m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) return refused("cannot open: " + Describe(file->m_db, code));
    // A file being written by a tool may be locked for a moment.
    sqlite3_busy_timeout(file->m_db, 2000);

    std::map<std::string, std::string> metadata;
    {
        SqliteStatement read(file->m_db, "SELECT name, value FROM metadata");
        if (!read.Prepared()) {
            const int failure = sqlite3_errcode(file->m_db);
            return refused(IsCorruption(failure) ? Describe(file->m_db, failure)
                                                 : "no metadata table: not an MBTiles file");
        }
        while ((code = read.Step()) == SQLITE_ROW) metadata[read.Text(0)] = read.Text(1);
        if (code != SQLITE_DONE) return refused(Describe(file->m_db, code));
    }

    SqliteStatement first(file->m_db,
                          "SELECT tile_data, zoom_level FROM tiles LIMIT 1");
    if (!first.Prepared()) return refused("no tiles table: not an MBTiles file");
    code = first.Step();
    if (code == SQLITE_DONE) return refused("it holds no tiles");
    if (code != SQLITE_ROW) return refused(Describe(file->m_db, code));
    const std::string format = metadata.count("format") ? metadata["format"] : std::string();
    if (format == "pbf") {
        return refused("it holds vector tiles (pbf), which cannot be shown; only PNG, JPEG and WebP tiles can");
    }
    const std::optional<std::string_view> mime = ImageMimeType(first.Blob(0));
    if (!mime || *mime == "image/gif") return refused("its tiles are not PNG, JPEG or WebP images");

    MapSource described;
    described.store = SourceStore::MBTiles;
    described.path = path;
    described.name = metadata.count("name") && !metadata["name"].empty()
                         ? metadata["name"]
                         : std::filesystem::path(path).stem().string();
    described.attribution = metadata.count("attribution") ? metadata["attribution"] : std::string();
    described.kind = *mime == "image/jpeg" ? MapKind::Imagery : MapKind::Street;
    described.datum = metadata.count("datum") && metadata["datum"] == "GCJ02" ? TileDatum::Gcj02 : TileDatum::Wgs84;
    described.cache = false;  // already on disk
    int minZoom = MetadataZoom(metadata, "minzoom", -1);
    int maxZoom = MetadataZoom(metadata, "maxzoom", -1);
    if (minZoom < 0 || maxZoom < 0) {
        SqliteStatement range(file->m_db, "SELECT min(zoom_level), max(zoom_level) FROM tiles");
        if (range.Step() == SQLITE_ROW && !range.IsNull(0)) {
            if (minZoom < 0) minZoom = static_cast<int>(std::clamp<std::int64_t>(range.Integer(0), 0, kDeepestZoom));
            if (maxZoom < 0) maxZoom = static_cast<int>(std::clamp<std::int64_t>(range.Integer(1), 0, kDeepestZoom));
        }
    }
    described.minZoom = minZoom < 0 ? 0 : minZoom;
    described.maxZoom = maxZoom < 0 ? kDeepestZoom : maxZoom;
    if (described.minZoom > described.maxZoom) std::swap(described.minZoom, described.maxZoom);
    *source = described;
    return Result<std::unique_ptr<MBTilesFile>>(std::move(file));
}

std::optional<Tile> MBTilesFile::Read(const TileKey& key) {
    if (!IsInsidePyramid(key)) return std::nullopt;
    const std::int64_t tmsRow = (std::int64_t{1} << key.z) - 1 - key.y;
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement select(m_db,
                           "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3");
    select.Bind(1, key.z).Bind(2, key.x).Bind(3, tmsRow);
    if (select.Step() != SQLITE_ROW) return std::nullopt;
    const std::string_view data = select.Blob(0);
    const std::optional<std::string_view> mime = ImageMimeType(data);
    if (!mime || data.size() > kMaxTileBytes) return std::nullopt;
    return Tile{std::string(data), std::string(*mime)};
}

}  // namespace ostrel
