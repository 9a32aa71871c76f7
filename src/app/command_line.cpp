#include "command_line.hpp"

#include <cstdio>

#include "program_version.hpp"

namespace ostrel {

const char* CommandLineUsage() {
    return "usage: ostrel [--map PATH|NAME] [FILE]";
}

std::string CommandLineHelp() {
    return std::string(CommandLineUsage()) +
           "\n"
           "       ostrel --help | --version\n"
           "\n"
           "Shows a measurement file of the land-measuring device, or a GNSS log\n"
           "(NMEA 0183, GPX, KML, GeoJSON), on a map, as a plot and as its results.\n"
           "\n"
           "  FILE             the file to open once the window is up\n"
           "  --map PATH|NAME  the base map to show: an MBTiles file or a tile folder\n"
           "                   to add, or the name of a map source\n"
           "  --help           this text\n"
           "  --version        the program's version\n"
           "\n"
           "OSTREL_TRACE=1 in the environment writes the program's trace lines to\n"
           "standard error.\n";
}

bool AnswerWithoutWindow(const CommandLine& command) {
    if (command.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
    } else if (command.version) {
        std::printf("ostrel %s\n", ProgramVersion());
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            line.help = true;
            return line;
        } else if (options && argument == "--version") {
            line.version = true;
            return line;
        } else if (options && (argument == "--map" || argument.rfind("--map=", 0) == 0)) {
            std::string value;
            if (argument == "--map") {
                if (i + 1 >= arguments.size()) {
                    line.error = "--map needs an MBTiles file, a tile folder or a map source's name";
                    return line;
                }
                value = arguments[++i];
            } else {
                value = argument.substr(6);
            }
            if (value.empty()) {
                line.error = "--map needs an MBTiles file, a tile folder or a map source's name";
                return line;
            }
            line.map = value;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            line.error = "unknown option " + argument;
            return line;
        } else if (line.file.empty()) {
            line.file = argument;
        } else {
            line.error = "only one measurement file can be opened at a time";
            return line;
        }
    }
    return line;
}

}  // namespace ostrel
