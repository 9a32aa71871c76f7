#include "cli_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "trace.hpp"

namespace ostrel::cli {
namespace {

struct Command {
    const char* arguments;
    const char* summary;
    CommandMain run;
};

// Function-local so that registrations from other files' static objects find
// it constructed, whatever the order of their initialisation.
std::map<std::string, Command>& Commands() {
    static std::map<std::string, Command> commands;
    return commands;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: ostrel-cli <command> [arguments]\n\ncommands:\n");
    for (const auto& [name, command] : Commands()) {
        std::fprintf(out, "  %s %s\n      %s\n", name.c_str(), command.arguments, command.summary);
    }
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* arguments, const char* summary,
                                         CommandMain run) {
    Commands()[name] = Command{arguments, summary, run};
}

std::string OneLine(std::string_view message) {
    std::string line;
    line.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line;
}

int Fail(int exitCode, const std::string& message) {
    std::fprintf(stderr, "ostrel-cli: %s\n", OneLine(message).c_str());
    return exitCode;
}

int UsageError(const char* command) {
    const auto found = Commands().find(command);
    if (found == Commands().end()) return Fail(kExitUsage, std::string("unknown command '") + command + "'");
    return Fail(kExitUsage, std::string("usage: ostrel-cli ") + command + " " + found->second.arguments);
}

int UsageError(const char* command, const Failure& fault) {
    const auto found = Commands().find(command);
    if (found == Commands().end()) return Fail(kExitUsage, std::string("unknown command '") + command + "'");
    return Fail(kExitUsage, fault.Line() + "; usage: ostrel-cli " + command + " " + found->second.arguments);
}

Result<GivenArguments> ReadCommandArguments(const CommandSyntax& syntax, int argc, char** argv) {
    return ReadArguments(syntax, std::vector<std::string>(argv + 1, argv + argc));
}

int LoadFailed(const std::string& path, const LoadState& state) {
    return Fail(IsRefusedByName(state.status) ? kExitRefused : kExitFailure, path + ": " + DescribeLoadFailure(state));
}

OptionRule FormatOption() { return ValueOption({"--format"}); }

OptionRule OutputOption() { return ValueOption({"-o", "--output"}); }

int RunCommandLine(int argc, char** argv) {
    TraceOnlyWhenAsked();
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : kExitOk;
    }
    const auto found = Commands().find(argv[1]);
    if (found == Commands().end()) {
        return Fail(kExitUsage, std::string("unknown command '") + argv[1] + "' (ostrel-cli --help lists them)");
    }
    return found->second.run(argc - 1, argv + 1);
}

}  // namespace ostrel::cli
