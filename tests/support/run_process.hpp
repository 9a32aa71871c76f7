// Runs a program the way a user's shell would, for tests of the command-line
// tools: arguments passed as they are (no shell), standard input given,
// standard output and error captured.
#pragma once

#include <string>
#include <vector>

namespace ostrel::testing {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "");

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    // Writes `bytes` to path()/name and gives the full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Copies a file into the folder under `name` and gives the full path.
    std::string Copy(const std::string& from, const std::string& name) const;

private:
    std::string path_;
};

}  // namespace ostrel::testing
