// The private folder a fuzz target writes its inputs into as files, for the
// code under test to open by name: made once, removed at exit. Each input's
// file is removed by the target once it has been read.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text_checks.hpp"

namespace ostrel::fuzzing {

inline const std::string& InputFolder() {
    static char folderPath[] = "/tmp/ostrel-fuzz-XXXXXX";
    static const std::string folder = [] {
        OSTREL_REQUIRE(mkdtemp(folderPath) != nullptr);
        std::atexit([] { rmdir(folderPath); });
        return std::string(folderPath);
    }();
    return folder;
}

// Writes `bytes` as InputFolder()/name and gives its path.
inline std::string WriteInput(const std::string& name, const std::string& bytes) {
    const std::string path = InputFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    OSTREL_REQUIRE(file != nullptr);
    OSTREL_REQUIRE(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
    return path;
}

}  // namespace ostrel::fuzzing
