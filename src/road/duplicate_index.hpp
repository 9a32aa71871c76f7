// Which file of a summary first had a given content, so that a later file
// with the same content can name it (the duplicate_of column).
//
// An archive may hold millions of files, so the index keeps little of each
// in memory: 16 bytes of the hash and where the path is kept. The paths go
// to a temporary file of their own, which the system removes when the index
// goes (or the program ends, however it ends), and are read back only for
// the duplicates. About 60 bytes of memory a distinct content.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel {

class DuplicateIndex {
public:
    DuplicateIndex();
    ~DuplicateIndex();
    DuplicateIndex(const DuplicateIndex&) = delete;
    DuplicateIndex& operator=(const DuplicateIndex&) = delete;

    // The path first given with `sha256Hex` (64 hex digits); none when this
    // is the first, which is then remembered with `path`. A hash that is not
    // 64 hex digits is neither looked up nor remembered.
    std::optional<std::string> FirstWith(std::string_view sha256Hex, const std::string& path);

private:
    using Key = std::array<std::uint64_t, 2>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return static_cast<std::size_t>(key[0] ^ key[1]); }
    };
    // Where a path is kept: in the file, or in memory, at an offset.
    struct Place {
        std::uint64_t offset;
        std::uint32_t length;
        bool inMemory;
    };
    Place Keep(const std::string& path);
    std::string Read(const Place& place);

    std::unordered_map<Key, Place, KeyHash> m_firsts;
    // The paths' file; when none could be made, or it is full, paths are
    // kept in memory from then on.
    std::FILE* m_paths = nullptr;
    bool m_pathsFileFull = false;
    std::uint64_t m_written = 0;
    std::string m_pathsInMemory;
};

}  // namespace ostrel
