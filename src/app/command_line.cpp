#include "command_line.hpp"

#include <cstdio>

#include "option_reader.hpp"
#include "program_version.hpp"

namespace ostrel {

const char* CommandLineUsage() {
    return "usage: ostrel [--map PATH|NAME] [--archive FOLDER] [FILE]";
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
           "  --archive FOLDER the archive window on the measurements under FOLDER:\n"
           "                   a list to filter, sort, open, show on the map, export\n"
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

Result<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments) {
    const CommandSyntax syntax{
        {QuestionOption({"--help", "-h"}), QuestionOption({"--version"}),
         ValueOption({"--map"}, "an MBTiles file, a tile folder or a map source's name", true),
         ValueOption({"--archive"}, "a folder of measurements", true)},
        OperandsNamed("FILE", 0, 1, "only one measurement file can be opened at a time")};
    const Result<GivenArguments> given = ReadArguments(syntax, arguments);
    if (!given) return given.outcome();
    CommandLine line;
    line.map = given->Value("--map");
    line.archive = given->Value("--archive");
    if (!given->Operands().empty()) line.file = given->Operands().front();
    line.help = given->Has("--help");
    line.version = given->Has("--version");
    return line;
}

}  // namespace ostrel
