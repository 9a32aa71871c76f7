// The window program's command line:
//
//   ostrel [--map PATH|NAME] [--archive FOLDER] [FILE]
//   ostrel --help | --version
//
// FILE is a measurement to import once the window is up (a file manager's
// "Open with"). --archive opens the archive window on a folder of
// measurements beside the main window. --map shows a base map from the start: PATH an MBTiles file
// or tile folder to add, NAME a map source's name or id. "--" ends the
// options, so a FILE may begin with '-'. --help and --version answer on
// standard output and end the program without a window, whatever follows
// them. The arguments are read as ostrel-cli reads its own
// (option_reader.hpp): "--map=PATH" is "--map PATH".
#pragma once

#include <string>
#include <vector>

#include "outcome.hpp"

namespace ostrel {

struct CommandLine {
    std::string map;      // empty: the remembered base map
    std::string file;     // empty: start with no measurement
    std::string archive;  // empty: no archive window at start
    bool help = false;    // --help or -h: the usage, then the end
    bool version = false; // --version: the version, then the end
};

// The arguments after the program's name, or one line saying what is not
// understood ("unknown option --bogus"). Read twice: as the program was
// started, so that --help and --version answer without a display, and again
// once the toolkit has taken its own options (--display and the like), for
// the rest.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments);

// "usage: ostrel [--map PATH|NAME] [--archive FOLDER] [FILE]"
const char* CommandLineUsage();

// What --help prints: the usage line, what the program does, each argument.
std::string CommandLineHelp();

// For --help and --version: writes the answer to standard output and gives
// true; false for a command line that asks for the window.
bool AnswerWithoutWindow(const CommandLine& command);

}  // namespace ostrel
