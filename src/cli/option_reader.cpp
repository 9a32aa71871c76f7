/*
 * Turns a list of arguments into operands and given options by a table of rules, or into a failure
 * that says what is wrong. The builder functions make the rules, ReadArguments applies them from
 * left to right, and Has and Value query the result by any name of an option. A given option is
 * stored as the index of its rule, so "-o" and "--output" are one option. The result points to the
 * syntax, which must outlive those queries.
 */
#include "option_reader.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace ostrel {
namespace {

// Gives the first rule that lists the name, so a name should stand in one rule only.
std::optional<std::size_t> RuleNamed(const CommandSyntax& syntax, std::string_view name) {
    for (std::size_t i = 0; i < syntax.options.size(); ++i) {
        const std::vector<std::string>& names = syntax.options[i].names;
        if (std::find(names.begin(), names.end(), name) != names.end()) return i;
    }
    return std::nullopt;
}

Failure Fault(std::string reason) { return Failure{{}, 0, std::move(reason)}; }

Failure ValueMissing(const std::string& name, const OptionRule& rule) {
    return Fault(name + " needs " + (rule.wanted.empty() ? std::string("a value") : rule.wanted));
}

// A lone "-" is an operand, while "-5" counts as an option.
bool IsOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

OptionRule FlagOption(std::vector<std::string> names) {
    OptionRule rule;
    rule.names = std::move(names);
    return rule;
}

OptionRule QuestionOption(std::vector<std::string> names) {
    OptionRule rule = FlagOption(std::move(names));
    rule.endsReading = true;
    return rule;
}

OptionRule ValueOption(std::vector<std::string> names, std::string wanted, bool emptyValueIsMissing) {
    OptionRule rule = FlagOption(std::move(names));
    rule.takesValue = true;
    rule.wanted = std::move(wanted);
    rule.emptyValueIsMissing = emptyValueIsMissing;
    return rule;
}

OperandRule OperandsNamed(std::string name, std::size_t fewest, std::size_t most, std::string tooMany) {
    OperandRule rule;
    rule.name = std::move(name);
    rule.fewest = fewest;
    rule.most = most;
    rule.tooMany = std::move(tooMany);
    return rule;
}

// Searches from the back, so the last one given wins: "--format kml --format csv" reads as csv. A
// name without a rule gives null, just as an option not given does.
const GivenArguments::Given* GivenArguments::Last(std::string_view name) const {
    if (m_syntax == nullptr) return nullptr;
    const std::optional<std::size_t> rule = RuleNamed(*m_syntax, name);
    if (!rule) return nullptr;
    for (auto given = m_given.rbegin(); given != m_given.rend(); ++given) {
        if (given->rule == *rule) return &*given;
    }
    return nullptr;
}

bool GivenArguments::Has(std::string_view name) const { return Last(name) != nullptr; }

// Empty both for an option not given and for one given an empty value; Has tells them apart.
std::string GivenArguments::Value(std::string_view name) const {
    const Given* given = Last(name);
    return given ? given->value : std::string();
}

Result<GivenArguments> ReadArguments(const CommandSyntax& syntax, const std::vector<std::string>& arguments) {
    GivenArguments given;
    given.m_syntax = &syntax;
    const OperandRule& operands = syntax.operands;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "--" is dropped; after it everything is an operand, a second "--"
        // included.
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (!options || !IsOption(argument)) {
            if (given.m_operands.size() == operands.most) {
                return Fault(operands.tooMany.empty() ? "unexpected argument " + argument : operands.tooMany);
            }
            given.m_operands.push_back(argument);
            continue;
        }
        // "--name=value" holds its value; a one-letter option never does.
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        // Without an equals sign the name is the whole argument, so "-o=x" is looked up as it
        // stands.
        const std::string name = argument.substr(0, equals);
        const std::optional<std::size_t> ruleIndex = RuleNamed(syntax, name);
        if (!ruleIndex) return Fault("unknown option " + name);
        const OptionRule& rule = syntax.options[*ruleIndex];
        std::string value;
        if (!rule.takesValue) {
            if (equals != std::string::npos) return Fault(name + " takes no value");
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: "-o --format" gives the output
            // name "--format".
            value = arguments[++i];
        } else {
            return ValueMissing(name, rule);
        }
        if (rule.takesValue && value.empty() && rule.emptyValueIsMissing) return ValueMissing(name, rule);
        given.m_given.push_back({*ruleIndex, std::move(value)});
        // Returns before the count of operands is checked, so such an option works without the
        // operands otherwise required.
        if (rule.endsReading) {
            given.m_endedBy = name;
            return given;
        }
    }
    if (given.m_operands.size() < operands.fewest) return Fault("missing " + operands.name);
    return given;
}

}  // namespace ostrel
