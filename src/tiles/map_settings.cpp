#include "map_settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel {
namespace {

using Json = nlohmann::json;

// The file's object; null Json when the file does not exist; the fault when
// it exists but is not a JSON object.
Result<Json> ReadObject(const std::string& path) {
    std::error_code failure;
    if (!std::filesystem::exists(path, failure)) return Json();
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{path, 0, "cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    Json object = Json::parse(text.str(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) return Failure{path, 0, "not a JSON object of settings"};
    return object;
}

Failure CannotBeWritten(const std::string& path, int errorNumber) {
    return Failure{path, errorNumber, "cannot be written"};
}

}  // namespace

MapSettingsRead ReadMapSettings(const std::string& path) {
    MapSettingsRead read;
    MapSettings& settings = read.settings;
    const Result<Json> object = ReadObject(path);
    if (!object) read.read = object.outcome();
    if (!object || object->is_null()) return read;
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
            read.read = Failure{path, 0, "\"tile_cache_mb\" must be a whole number of megabytes; using 500"};
        }
    }
    return read;
}

Outcome RememberMapChoice(const std::string& path, const std::string& id) {
    Result<Json> object = ReadObject(path);
    if (!object) return object.outcome();
    if (object->is_null()) *object = Json::object();
    (*object)["map"] = id;
    const std::string text = object->dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    const std::string aside = path + ".part";
    const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return CannotBeWritten(path, errno);
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    written = fsync(fd) == 0 && written;
    written = close(fd) == 0 && written;
    if (!written || std::rename(aside.c_str(), path.c_str()) != 0) {
        const int errorNumber = errno;
        std::remove(aside.c_str());
        return CannotBeWritten(path, errorNumber);
    }
    return {};
}

}  // namespace ostrel
