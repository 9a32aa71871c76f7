// Scanning of fixed text patterns in the manner of sscanf, without the locale.
//
// The device's names and data lines are read with scanf-style patterns. The
// C library's own scanf follows the process locale (a desktop in a locale with
// a decimal comma would misread "30.0"), so this small scanner reads the few
// directives the patterns use, always as the "C" locale does.
#pragma once

namespace ostrel {

// Scans `input` against `pattern`. Directives:
//   %d    a decimal integer (white space before it skipped, optional sign)
//   %Nd   the same, at most N characters (sign included, as scanf counts)
//   %*d   an integer that is read and dropped
//   %lf   a floating-point number as strtod reads it in the "C" locale
// Any other pattern byte must equal the input byte. Scanning stops at the
// first mismatch. Stored integers go to `ints` and numbers to `doubles`, in
// the order of their directives; either may be null when the pattern has
// none. Returns how many values were stored; `end`, when given, receives
// where in the input the scan stopped.
int ScanPattern(const char* input, const char* pattern, int* ints, double* doubles,
                const char** end = nullptr);

}  // namespace ostrel
