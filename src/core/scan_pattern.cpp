/*
 * Walks a pattern and an input side by side, storing numbers as directives ask for them.
 * ScanPattern matches literal bytes itself and hands each number to ScanInteger or ScanDouble,
 * which move the input pointer only on success. `end` therefore shows the start of whatever failed
 * to match.
 */
#include "scan_pattern.hpp"

#include <locale.h>
#include <stdlib.h>

#include <climits>

namespace ostrel {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p) {
    while (IsSpace(*p)) ++p;
    return p;
}

// Reads [+-]?digits of at most `width` characters (0: no limit). The value
// saturates at the int range instead of overflowing.
bool ScanInteger(const char*& p, int width, int& value) {
    const char* q = SkipSpace(p);
    int used = 0;
    auto room = [&] { return width == 0 || used < width; };
    bool negative = false;
    if ((*q == '+' || *q == '-') && room()) {
        negative = *q == '-';
        ++q;
        ++used;
    }
    long long magnitude = 0;
    bool anyDigit = false;
    while (IsDigit(*q) && room()) {
        // Stops growing once past INT_MAX, so the long long cannot overflow, while further digits
        // are still consumed. For "-99999999999" it halts at 9999999999, which is negated and
        // clamped to INT_MIN.
        if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (*q - '0');
        anyDigit = true;
        ++q;
        ++used;
    }
    if (!anyDigit) return false;
    if (negative) magnitude = -magnitude;
    if (magnitude > INT_MAX) magnitude = INT_MAX;
    if (magnitude < INT_MIN) magnitude = INT_MIN;
    value = static_cast<int>(magnitude);
    p = q;
    return true;
}

locale_t CLocale() {
    // Made once, on first use, and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

bool ScanDouble(const char*& p, double& value) {
    const char* q = SkipSpace(p);
    char* end = nullptr;
    // Whatever strtod takes is accepted, including "inf", "nan" and hexadecimal forms.
    const double v = strtod_l(q, &end, CLocale());
    if (end == q) return false;
    value = v;
    p = end;
    return true;
}

}  // namespace

int ScanPattern(const char* input, const char* pattern, int* ints, double* doubles,
                const char** end) {
    const char* in = input;
    const char* pat = pattern;
    int intCount = 0;
    int doubleCount = 0;
    while (*pat != '\0') {
        if (*pat != '%') {
            // A space in the pattern matches exactly one space, unlike in scanf. The input's
            // terminator equals no pattern byte, so the scan cannot run past it.
            if (*in != *pat) break;
            ++in;
            ++pat;
            continue;
        }
        ++pat;
        bool drop = false;
        if (*pat == '*') {
            drop = true;
            ++pat;
        }
        // The width splits digits that touch: "%4d%2d" on "202405" stores 2024 and then 5.
        int width = 0;
        while (IsDigit(*pat)) width = width * 10 + (*pat++ - '0');
        if (pat[0] == 'l' && pat[1] == 'f') {
            pat += 2;
            double v = 0.0;
            if (!ScanDouble(in, v)) break;
            if (!drop) doubles[doubleCount++] = v;
        } else if (pat[0] == 'd') {
            pat += 1;
            int v = 0;
            if (!ScanInteger(in, width, v)) break;
            if (!drop) ints[intCount++] = v;
        } else {
            break;  // a directive this scanner does not know
        }
    }
    if (end != nullptr) *end = in;
    // A literal that fails after the last number does not lower this count; only `end` reveals it.
    return intCount + doubleCount;
}

}  // namespace ostrel
