// Files for the tests: a private temporary folder, and a file's bytes.
#pragma once

#include <string>

namespace ostrel::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return m_path; }
    // Writes `bytes` to path()/name (folders made as needed) and gives the
    // full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Copies a file into the folder under `name` and gives the full path.
    std::string Copy(const std::string& from, const std::string& name) const;

private:
    std::string m_path;
};

// The whole file, as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace ostrel::testing
