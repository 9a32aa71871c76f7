#include "device_results.hpp"

#include <charconv>
#include <cmath>

namespace ostrel {
namespace {

// The device's words, in GBK bytes as it writes them. The space after the
// colon is left to the number, which skips white space as "%lf" does (and
// as the pattern's own space would, matching any amount of it, none included).
constexpr std::string_view kAreaWord = "\xC3\xE6\xBB\xFD:";          // "面积:"
constexpr std::string_view kSquareMetresWord = "\xC6\xBD\xB7\xBD\xC3\xD7";  // "平方米"
constexpr std::string_view kMuWord = "\xC4\xB6";                      // "亩"
constexpr std::string_view kCurveWord = "\xC7\xFA\xCF\xDF:";         // "曲线:"
constexpr std::string_view kStraightWord = "\xD6\xB1\xCF\xDF:";      // "直线:"
constexpr std::string_view kMetreWord = "m";

bool IsScanfSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads a number at the front of `text` the way "%lf" would (space skipped,
// an optional sign), advancing `text` past it.
std::optional<double> TakeNumber(std::string_view& text) {
    size_t i = 0;
    while (i < text.size() && IsScanfSpace(text[i])) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0.0;
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

bool TakeWord(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// "<word><number><unit>" at the front of `line`: the number, or none.
std::optional<double> TakeFigure(std::string_view& line, std::string_view word, std::string_view unit) {
    if (!TakeWord(line, word)) return std::nullopt;
    const std::optional<double> value = TakeNumber(line);
    if (!value || !TakeWord(line, unit)) return std::nullopt;
    return value;
}

void ReadLine(std::string_view line, DeviceResults& results) {
    std::string_view rest = line;
    if (!results.areaSquareMetres) {
        if (auto area = TakeFigure(rest, kAreaWord, kSquareMetresWord)) {
            results.areaSquareMetres = area;
            if (TakeWord(rest, "(")) results.areaMu = TakeFigure(rest, "", kMuWord);
            return;
        }
    }
    rest = line;
    if (!results.trackLength) {
        if (auto length = TakeFigure(rest, kCurveWord, kMetreWord)) {
            results.trackLength = length;
            return;
        }
    }
    rest = line;
    if (!results.straightDistance) results.straightDistance = TakeFigure(rest, kStraightWord, kMetreWord);
}

}  // namespace

DeviceResults ParseDeviceResults(std::string_view gbkText) {
    DeviceResults results;
    while (!gbkText.empty()) {
        const size_t end = gbkText.find('\n');
        const size_t length = end == std::string_view::npos ? gbkText.size() : end + 1;
        ReadLine(gbkText.substr(0, length), results);
        gbkText.remove_prefix(length);
    }
    return results;
}

}  // namespace ostrel
