// The one reader of a command line, for every command of ostrel-cli and for
// the window program: a command declares its options and its operands, and
// the reader takes the arguments as every command takes them.
//
//   --name VALUE, --name=VALUE   an option with a value; the value is the next
//                                argument whatever it holds, so it may begin
//                                with '-'
//   -o VALUE                     a one-letter option with a value
//   --flag                       an option without a value
//   --                           ends the options: every argument after it is
//                                an operand, so an operand may begin with '-'
//   -                            an operand (standard input or output)
//   anything else                an operand
//
// Options and operands come in any order. An option given twice keeps the
// value given last. The arguments are read from left to right and the first
// one that breaks the rules ends the reading, with a failure whose reason
// names it: "unknown option --foo", "--format needs a value", "--json takes no
// value", "unexpected argument b.nmea"; "missing FILE" when the arguments
// end short of the operands the command needs. The failure's `what` is empty:
// the argument at fault is named in the reason, and the caller adds its usage.
//
// The reader judges the form only: whether a value is a number or a format
// the command knows is for the command to say.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.hpp"

namespace ostrel {

struct OptionRule {
    // "-o", "--output": every name of the option. A command finds the option
    // by any of them.
    std::vector<std::string> names;
    bool takesValue = false;
    // What the value is, for the reason of an option given without one:
    // "--map needs an MBTiles file, ..."; "a value" when empty.
    std::string wanted;
    // "--name=" with nothing after it counts as the value missing.
    bool emptyValueIsMissing = false;
    // A question answered at once (--help, --version): the reading ends at
    // it, and what follows is not looked at.
    bool endsReading = false;
};

constexpr std::size_t kAnyNumberOfOperands = std::numeric_limits<std::size_t>::max();

struct OperandRule {
    std::string name;  // "FILE", "PATH": for the reason when one is missing
    std::size_t fewest = 0;
    std::size_t most = kAnyNumberOfOperands;
    // The reason for one operand too many; "unexpected argument X" when empty.
    std::string tooMany;
};

// The rules as a command's table writes them:
//   CommandSyntax{{FlagOption({"--json"}), ValueOption({"-o", "--output"})}, OperandsNamed("FILE", 1, 1)}
OptionRule FlagOption(std::vector<std::string> names);
OptionRule QuestionOption(std::vector<std::string> names);  // a flag that ends the reading
OptionRule ValueOption(std::vector<std::string> names, std::string wanted = {}, bool emptyValueIsMissing = false);
OperandRule OperandsNamed(std::string name, std::size_t fewest, std::size_t most = kAnyNumberOfOperands,
                          std::string tooMany = {});

// What a command takes.
struct CommandSyntax {
    std::vector<OptionRule> options;
    OperandRule operands;
};

// The arguments read by a command's syntax.
class GivenArguments {
public:
    // Whether the option was given, by any of its names.
    bool Has(std::string_view name) const;
    // The value given last to the option; empty when it was not given (or
    // given empty) and for an option without a value.
    std::string Value(std::string_view name) const;
    const std::vector<std::string>& Operands() const { return m_operands; }
    // The name, as given, of the option that ended the reading (an
    // `endsReading` one); empty when every argument was read.
    const std::string& EndedBy() const { return m_endedBy; }

private:
    friend Result<GivenArguments> ReadArguments(const CommandSyntax& syntax,
                                                const std::vector<std::string>& arguments);
    struct Given {
        std::size_t rule;
        std::string value;
    };
    const Given* Last(std::string_view name) const;

    const CommandSyntax* m_syntax = nullptr;
    std::vector<Given> m_given;  // in the order given
    std::vector<std::string> m_operands;
    std::string m_endedBy;
};

// Reads `arguments` (those after the command's or the program's name) by
// `syntax`, which must outlive the result.
Result<GivenArguments> ReadArguments(const CommandSyntax& syntax, const std::vector<std::string>& arguments);

}  // namespace ostrel
