#include "duplicate_index.hpp"

#include <charconv>

namespace ostrel {
namespace {

// The first 32 hex digits of the hash as two numbers; false for a text that
// is no hash.
bool ReadKey(std::string_view hex, std::array<std::uint64_t, 2>& key) {
    if (hex.size() != 64) return false;
    for (int half = 0; half < 2; ++half) {
        const char* begin = hex.data() + 16 * half;
        const auto result = std::from_chars(begin, begin + 16, key[half], 16);
        if (result.ec != std::errc() || result.ptr != begin + 16) return false;
    }
    return true;
}

}  // namespace

DuplicateIndex::DuplicateIndex() : m_paths(std::tmpfile()) {}

DuplicateIndex::~DuplicateIndex() {
    if (m_paths != nullptr) std::fclose(m_paths);
}

DuplicateIndex::Place DuplicateIndex::Keep(const std::string& path) {
    const auto length = static_cast<std::uint32_t>(path.size());
    if (m_paths != nullptr && !m_pathsFileFull) {
        if (std::fseek(m_paths, 0, SEEK_END) == 0 && std::fwrite(path.data(), 1, path.size(), m_paths) == path.size()) {
            const Place place{m_written, length, false};
            m_written += path.size();
            return place;
        }
        m_pathsFileFull = true;  // what it holds already stays readable
    }
    const Place place{m_pathsInMemory.size(), length, true};
    m_pathsInMemory += path;
    return place;
}

std::string DuplicateIndex::Read(const Place& place) {
    if (place.inMemory) return m_pathsInMemory.substr(place.offset, place.length);
    std::string path(place.length, '\0');
    if (std::fseek(m_paths, static_cast<long>(place.offset), SEEK_SET) != 0 ||
        std::fread(path.data(), 1, path.size(), m_paths) != path.size()) {
        return {};
    }
    return path;
}

std::optional<std::string> DuplicateIndex::FirstWith(std::string_view sha256Hex, const std::string& path) {
    Key key{};
    if (!ReadKey(sha256Hex, key)) return std::nullopt;
    const auto found = m_firsts.find(key);
    if (found != m_firsts.end()) return Read(found->second);
    m_firsts.emplace(key, Keep(path));
    return std::nullopt;
}

}  // namespace ostrel
