#include "map_settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel {
namespace {

using Json = nlohmann::json;

// The file's object; null Json when the file does not exist; nothing (with
// the reason) when it exists but is not a JSON object.
std::optional<Json> ReadObject(const std::string& path, std::string* problem) {
    std::error_code failure;
    if (!std::filesystem::exists(path, failure)) return Json();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Json object = Json::parse(text.str(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        *problem = path + ": not a JSON object of settings";
        return std::nullopt;
    }
    return object;
}

}  // namespace

MapSettings ReadMapSettings(const std::string& path, std::string* problem) {
    MapSettings settings;
    const std::optional<Json> object = ReadObject(path, problem);
    if (!object || object->is_null()) return settings;
    if (const auto map = object->find("map"); map != object->end() && map->is_string()) {
        settings.map = map->get<std::string>();
    }
    if (const auto keys = object->find("keys"); keys != object->end() && keys->is_object()) {
        for (const auto& [name, value] : keys->items()) {
            if (value.is_string() && !value.get<std::string>().empty()) settings.keys[name] = value.get<std::string>();
        }
    }
    if (const auto cap = object->find("tile_cache_mb"); cap != object->end()) {
        if (cap->is_number_integer() && cap->get<long long>() > 0 && cap->get<long long>() <= 1000000) {
            settings.tileCacheBytes = static_cast<std::uint64_t>(cap->get<long long>()) * 1024 * 1024;
        } else {
            *problem = path + ": \"tile_cache_mb\" must be a whole number of megabytes; using 500";
        }
    }
    return settings;
}

bool RememberMapChoice(const std::string& path, const std::string& id, std::string* error) {
    std::optional<Json> object = ReadObject(path, error);
    if (!object) return false;
    if (object->is_null()) *object = Json::object();
    (*object)["map"] = id;
    const std::string text = object->dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    const std::string aside = path + ".part";
    const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = path + ": cannot be written";
        return false;
    }
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    written = fsync(fd) == 0 && written;
    written = close(fd) == 0 && written;
    if (!written || std::rename(aside.c_str(), path.c_str()) != 0) {
        std::remove(aside.c_str());
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace ostrel
