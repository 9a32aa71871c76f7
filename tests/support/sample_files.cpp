/*
 * Puts a root folder and a slash before the name, without checking that the file exists.
 */
#include "sample_files.hpp"

namespace ostrel::testing {

std::string SamplePath(const std::string& name) { return std::string(OSTREL_SAMPLES) + "/" + name; }

std::string FixturePath(const std::string& relativePath) {
    return std::string(OSTREL_FIXTURES) + "/" + relativePath;
}

}  // namespace ostrel::testing
