// Small tile stores made by the tests: images that pass the signature check
// and say which tile they are, MBTiles files and tile folders holding them.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tile.hpp"

namespace ostrel::testing {

// A PNG signature and header chunk, then the text: enough for the store's
// checks, and tells the tiles apart.
inline std::string FakePng(const std::string& text) {
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + text;
}

inline std::string TileText(const TileKey& key) {
    return std::to_string(key.z) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y);
}

// An MBTiles file with the given metadata and tiles, rows stored TMS
// (bottom up) as the format wants; `data` overrides the bytes of all tiles.
inline void WriteMBTiles(const std::string& path, const std::vector<TileKey>& tiles,
                         const std::vector<std::pair<std::string, std::string>>& metadata,
                         const std::string* data = nullptr) {
    std::filesystem::remove(path);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE metadata (name TEXT, value TEXT);"
                 "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);",
                 nullptr, nullptr, nullptr);
    for (const auto& [name, value] : metadata) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO metadata VALUES (?, ?)", -1, &insert, nullptr);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
    }
    for (const TileKey& key : tiles) {
        const std::string bytes = data ? *data : FakePng(TileText(key));
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        sqlite3_bind_int(insert, 1, key.z);
        sqlite3_bind_int64(insert, 2, key.x);
        sqlite3_bind_int64(insert, 3, (std::int64_t{1} << key.z) - 1 - key.y);
        sqlite3_bind_blob(insert, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of {z}/{x}/{y}.<extension> tiles.
inline void WriteTileFolder(const std::filesystem::path& folder, const std::vector<TileKey>& tiles,
                            const std::string& extension = ".png") {
    for (const TileKey& key : tiles) {
        WriteFile(folder / std::to_string(key.z) / std::to_string(key.x) / (std::to_string(key.y) + extension),
                  FakePng(TileText(key)));
    }
}

}  // namespace ostrel::testing
