// The one reader of every command line: each form an option may take, the
// end of the options, and each way a command line can be wrong, with the
// first fault named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_reader.hpp"

namespace ostrel {
namespace {

// A command with every kind of option: values under two names, a value
// that must not be empty, a flag, a question that ends the reading; and
// one or two operands.
const CommandSyntax kSyntax{{ValueOption({"-o", "--output"}), ValueOption({"--format"}),
                             ValueOption({"--map"}, "a map", true), FlagOption({"--json"}), QuestionOption({"--help"})},
                            OperandsNamed("FILE", 1, 2)};

// Each row is read against kSyntax and checked through every accessor, so a row also proves that
// the options it does not give stay unset.
TEST(OptionReader, ReadsEveryFormOfOptionAndOperand) {
    // An empty output or format stands both for an option not given and for one given empty; the
    // checks after the loop tell the two apart.
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        std::vector<std::string> operands;
        std::string output, format;
        bool json;
    } const cases[] = {
        {"an operand alone", {"a"}, {"a"}, "", "", false},
        {"a value after its option", {"--format", "kml", "a"}, {"a"}, "", "kml", false},
        {"a value after '='", {"--format=kml", "a"}, {"a"}, "", "kml", false},
        {"a one-letter option", {"a", "-o", "out"}, {"a"}, "out", "", false},
        {"the long name of the same option", {"--output", "out", "a"}, {"a"}, "out", "", false},
        {"the long name with '='", {"--output=out", "a"}, {"a"}, "out", "", false},
        {"only the first '=' splits", {"--format=a=b", "a"}, {"a"}, "", "a=b", false},
        {"an empty value where one may be", {"--format=", "a"}, {"a"}, "", "", false},
        {"a value that looks like an option", {"-o", "--json", "a"}, {"a"}, "--json", "", false},
        {"'-' is standard output as a value", {"a", "-o", "-"}, {"a"}, "-", "", false},
        {"'-' is an operand", {"-"}, {"-"}, "", "", false},
        {"the value given last", {"--format", "kml", "a", "--format=gpx"}, {"a"}, "", "gpx", false},
        {"a flag, operands on either side", {"a", "--json", "b"}, {"a", "b"}, "", "", true},
        {"after '--' an operand may begin with '-'", {"--json", "--", "-a"}, {"-a"}, "", "", true},
        {"after '--' an option's name is an operand", {"a", "--", "--json"}, {"a", "--json"}, "", "", false},
        {"a second '--' is an operand", {"--", "--", "a"}, {"--", "a"}, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Result<GivenArguments> given = ReadArguments(kSyntax, c.arguments);
        // The lines below dereference the result, so a refused row must stop here; that ends the
        // test, and later rows are not run.
        ASSERT_TRUE(given) << given.Line();
        EXPECT_EQ(given->Operands(), c.operands);
        EXPECT_EQ(given->Value("-o"), c.output);
        // Both spellings reach one stored value: {"--output", "out", "a"} answers "out" to "-o" as
        // well.
        EXPECT_EQ(given->Value("--output"), c.output) << "found by either name";
        EXPECT_EQ(given->Value("--format"), c.format);
        EXPECT_EQ(given->Has("--json"), c.json);
        EXPECT_EQ(given->Value("--json"), "") << "a flag has no value";
        EXPECT_EQ(given->EndedBy(), "");
    }
    // Value() gives "" for "--format=" and for no --format at all, so a caller that must know the
    // difference has to ask Has(). A name that is not in the syntax is simply not given, rather
    // than an error.
    const Result<GivenArguments> emptyValue = ReadArguments(kSyntax, {"--format=", "a"});
    EXPECT_TRUE(emptyValue->Has("--format")) << "given, though empty";
    EXPECT_FALSE(emptyValue->Has("--output"));
    EXPECT_FALSE(emptyValue->Has("--no-such-option"));
}

// After --help come an unknown option and three operands where two are allowed, each a fault by
// itself, yet the reading succeeds. The minimum of one operand is waived too. A fault before the
// question still wins, as the last row of the next test shows.
TEST(OptionReader, AQuestionEndsTheReadingWhateverFollows) {
    const Result<GivenArguments> given = ReadArguments(kSyntax, {"--map", "osm", "--help", "--bogus", "a", "b", "c"});
    ASSERT_TRUE(given) << given.Line();
    EXPECT_EQ(given->EndedBy(), "--help");
    EXPECT_EQ(given->Value("--map"), "osm") << "what came before it is read";
    EXPECT_TRUE(given->Operands().empty()) << "no operand is missing when a question is asked";
}

// Arguments are judged from left to right, and a missing operand can only be known at the end: in
// {"--json", "-o", "out"} the word out goes to -o, so FILE is missing. The wording "a map" comes
// from the option's declaration, whose last argument also refuses "--map=" where "--format=" is
// accepted.
TEST(OptionReader, NamesTheFirstFault) {
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"--bogus", "a"}, "unknown option --bogus"},
        {{"a", "--bogus=1"}, "unknown option --bogus"},  // named without its value
        {{"-x", "a"}, "unknown option -x"},
        // A one-letter option takes its value as the next argument only.
        {{"-o=out", "a"}, "unknown option -o=out"},
        {{"-oout", "a"}, "unknown option -oout"},
        {{"--jso", "a"}, "unknown option --jso"},  // no abbreviations
        {{"a", "--format"}, "--format needs a value"},
        {{"a", "-o"}, "-o needs a value"},
        {{"a", "--map"}, "--map needs a map"},
        {{"a", "--map="}, "--map needs a map"},
        {{"a", "--map", ""}, "--map needs a map"},
        {{"--json=yes", "a"}, "--json takes no value"},
        {{"--json=", "a"}, "--json takes no value"},
        {{"a", "b", "c"}, "unexpected argument c"},
        {{"a", "b", "--", "-c"}, "unexpected argument -c"},
        {{}, "missing FILE"},
        {{"--json", "-o", "out"}, "missing FILE"},
        {{"--"}, "missing FILE"},
        // The first fault, before the others and before a question.
        {{"--bogus", "--format"}, "unknown option --bogus"},
        {{"a", "b", "c", "--bogus"}, "unexpected argument c"},
        {{"--json=x", "--help"}, "--json takes no value"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Brackets keep an empty argument visible in a failure: {"a", "--map", ""} shows as [a]
        // [--map] [].
        for (const std::string& argument : c.arguments) shown += "[" + argument + "] ";
        SCOPED_TRACE(shown);
        const Result<GivenArguments> given = ReadArguments(kSyntax, c.arguments);
        ASSERT_FALSE(given);
        // With `what` empty, Line() is the bare reason with nothing put before it, which is why it
        // can be compared whole.
        EXPECT_EQ(given.Line(), c.reason);
        EXPECT_EQ(given.failure().what, "") << "the reason names the argument; the caller adds its usage";
    }
}

// The last argument of OperandsNamed replaces the default "unexpected argument b", and a minimum
// of 0 lets an empty command line through.
TEST(OptionReader, AnOperandTooManyMayBeToldInTheCommandsWords) {
    const CommandSyntax oneFile{{}, OperandsNamed("FILE", 0, 1, "only one file at a time")};
    EXPECT_TRUE(ReadArguments(oneFile, {}));
    EXPECT_TRUE(ReadArguments(oneFile, {"a"}));
    EXPECT_EQ(ReadArguments(oneFile, {"a", "b"}).Line(), "only one file at a time");
    // With a minimum of 0 no operand can be missing, so the empty name never reaches a message. A
    // lone "--" is still accepted, since it ends the options and is not itself an operand.
    const CommandSyntax none{{}, OperandsNamed("", 0, 0)};
    EXPECT_TRUE(ReadArguments(none, {"--"}));
    EXPECT_EQ(ReadArguments(none, {"a"}).Line(), "unexpected argument a");
    EXPECT_EQ(ReadArguments(none, {"-o"}).Line(), "unknown option -o");
}

}  // namespace
}  // namespace ostrel
