#include "command_line.hpp"

namespace ostrel {

const char* CommandLineUsage() {
    return "usage: ostrel [--map PATH|NAME] [FILE]";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options && argument == "--") {
            options = false;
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
