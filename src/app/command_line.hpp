// The window program's command line:
//
//   ostrel [--map PATH|NAME] [FILE]
//
// FILE is a measurement to import once the window is up (a file manager's
// "Open with"). --map shows a base map from the start: PATH an MBTiles file
// or tile folder to add, NAME a map source's name or id. "--" ends the
// options, so a FILE may begin with '-'.
#pragma once

#include <string>
#include <vector>

namespace ostrel {

struct CommandLine {
    std::string map;    // empty: the remembered base map
    std::string file;   // empty: start with no measurement
    std::string error;  // one line when the arguments are not understood
};

// The arguments after the program's name, as the toolkit left them.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// "usage: ostrel [--map PATH|NAME] [FILE]"
const char* CommandLineUsage();

}  // namespace ostrel
