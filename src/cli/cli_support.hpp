// What every ostrel-cli command shares: its registration, the exit codes and
// the one-line messages on standard error.
#pragma once

#include <string>
#include <string_view>

#include "load_status.hpp"
#include "option_reader.hpp"

namespace ostrel::cli {

// Exit codes of every command.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;   // refused for its name: not a measurement file's
constexpr int kExitUsage = 2;     // the command line is wrong
constexpr int kExitFailure = 3;   // a file could not be read or written, or bad input

using CommandMain = int (*)(int argc, char** argv);  // argv[0] is the command's name

// A command registers itself from its own file:
//   const CommandRegistration kRegistration{"inspect", "FILE [--json]", "...", RunInspectCommand};
struct CommandRegistration {
    CommandRegistration(const char* name, const char* arguments, const char* summary, CommandMain run);
};

// The message with every control character written as an escape ("\n",
// "\r", "\t", "\x01"), so that a path holding a line end cannot split an
// error in two: a script that reads errors line by line reads each whole.
std::string OneLine(std::string_view message);

// Prints "ostrel-cli: <message>" on standard error, as one line (OneLine);
// returns `exitCode`. Every error of every command goes through here.
int Fail(int exitCode, const std::string& message);

// "ostrel-cli: usage: ostrel-cli <command> <arguments>"; returns kExitUsage.
int UsageError(const char* command);

// "ostrel-cli: <what is wrong>; usage: ostrel-cli <command> <arguments>",
// for a command line the option reader did not take; returns kExitUsage.
int UsageError(const char* command, const Failure& fault);

// The command's arguments (argv[1] on) read by its syntax (option_reader.hpp).
Result<GivenArguments> ReadCommandArguments(const CommandSyntax& syntax, int argc, char** argv);

// "ostrel-cli: PATH: <why it was not loaded>" (DescribeLoadFailure); returns
// kExitRefused for a name refused, else kExitFailure.
int LoadFailed(const std::string& path, const LoadState& state);

// The options of the commands that write a file: "--format F", and "-o OUT"
// or "--output OUT" (empty: standard output). Each command reads the
// format's name, and OUT's extension, through its format's own table, in any
// case.
OptionRule FormatOption();
OptionRule OutputOption();

// Runs the command named by argv[1].
int RunCommandLine(int argc, char** argv);

}  // namespace ostrel::cli
