#include "tile_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "image_kind.hpp"

namespace ostrel {
namespace {

constexpr const char* kExtensions[] = {".png", ".jpg", ".jpeg", ".webp"};

// A folder entry named by a whole number 0 .. limit without leading zeros.
std::optional<long long> NumberName(const char* name, long long limit) {
    const std::string_view text(name);
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit) return std::nullopt;
    return value;
}

// Calls `take` with each numbered entry of the folder opened at `at`/`name`.
template <typename Take>
void ForEachNumbered(int at, const char* name, long long limit, Take take) {
    const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if (const std::optional<long long> number = NumberName(entry->d_name, limit)) {
            if (!take(dirfd(dir), entry->d_name, *number)) break;
        }
    }
    closedir(dir);
}

// Reads a regular file of at most a tile's size, opened without following a
// link and without blocking on a pipe.
std::optional<std::string> ReadTileFile(int at, const std::string& name) {
    const int fd = openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> bytes;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        static_cast<std::size_t>(status.st_size) <= kMaxTileBytes) {
        std::string data(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t got = 0;
        while (got < data.size()) {
            const ssize_t n = read(fd, data.data() + got, data.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == data.size()) bytes = std::move(data);
    }
    close(fd);
    return bytes;
}

}  // namespace

TileFolder::~TileFolder() {
    close(m_folder);
}

Result<std::unique_ptr<TileFolder>> TileFolder::Open(const std::string& path, MapSource* source) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Failure{path, 0, "not a folder"};
    std::unique_ptr<TileFolder> tiles(new TileFolder(folder));

    int minZoom = kDeepestZoom + 1, maxZoom = -1;
    std::string firstTile;
    std::string firstExtension;
    ForEachNumbered(folder, ".", kDeepestZoom, [&](int at, const char* zName, long long z) {
        bool hasTile = false;
        ForEachNumbered(at, zName, (1LL << z) - 1, [&](int zFolder, const char* xName, long long) {
            const int xFolder = openat(zFolder, xName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (xFolder < 0) return true;
            DIR* dir = fdopendir(xFolder);
            if (!dir) {
                close(xFolder);
                return true;
            }
            while (const dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                for (const char* extension : kExtensions) {
                    const std::string_view ext(extension);
                    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0 &&
                        NumberName(name.substr(0, name.size() - ext.size()).c_str(), (1LL << z) - 1)) {
                        hasTile = true;
                        if (firstTile.empty()) {
                            if (const auto bytes = ReadTileFile(dirfd(dir), name)) {
                                firstTile = *bytes;
                                firstExtension = extension;
                            }
                        }
                    }
                }
                if (hasTile && !firstTile.empty()) break;
            }
            closedir(dir);
            return !hasTile;
        });
        if (hasTile) {
            minZoom = std::min(minZoom, static_cast<int>(z));
            maxZoom = std::max(maxZoom, static_cast<int>(z));
        }
        return true;
    });
    if (maxZoom < 0) return Failure{path, 0, "no tiles in it: a tile folder holds {z}/{x}/{y}.png, .jpg or .webp"};
    const std::optional<std::string_view> mime = ImageMimeType(firstTile);
    if (!mime || *mime == "image/gif") return Failure{path, 0, "its tiles are not PNG, JPEG or WebP images"};
    tiles->m_extensions.push_back(firstExtension);
    for (const char* extension : kExtensions) {
        if (firstExtension != extension) tiles->m_extensions.push_back(extension);
    }

    MapSource described;
    described.store = SourceStore::Folder;
    described.path = path;
    std::filesystem::path folderPath(path);
    if (!folderPath.has_filename()) folderPath = folderPath.parent_path();
    described.name = folderPath.filename().string();
    described.kind = *mime == "image/jpeg" ? MapKind::Imagery : MapKind::Street;
    described.cache = false;
    described.minZoom = minZoom;
    described.maxZoom = maxZoom;
    *source = described;
    return Result<std::unique_ptr<TileFolder>>(std::move(tiles));
}

std::optional<Tile> TileFolder::Read(const TileKey& key) const {
    if (!IsInsidePyramid(key)) return std::nullopt;
    const std::string z = std::to_string(key.z), x = std::to_string(key.x), y = std::to_string(key.y);
    const int zFolder = openat(m_folder, z.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (zFolder < 0) return std::nullopt;
    const int xFolder = openat(zFolder, x.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(zFolder);
    if (xFolder < 0) return std::nullopt;
    std::optional<Tile> tile;
    for (const std::string& extension : m_extensions) {
        const std::optional<std::string> bytes = ReadTileFile(xFolder, y + extension);
        if (!bytes) continue;
        if (const std::optional<std::string_view> mime = ImageMimeType(*bytes)) tile = Tile{*bytes, std::string(*mime)};
        break;
    }
    close(xFolder);
    return tile;
}

}  // namespace ostrel
