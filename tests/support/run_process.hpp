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

}  // namespace ostrel::testing
