// Trace lines: diagnostics for developers, never shown to the user.
//
// Each line is stamped with the source file and line that wrote it and goes
// to standard error, or to the sink a test installs. On standard error a
// text's own "\r\n" ends the line as "\n" alone: a terminal or a log file
// has no use for the carriage return. The program's own texts
// begin with "root@" and a tag ("root@quarra: " for the import).
#pragma once

#include <string_view>

namespace ostrel {

// Receives one finished trace line: "file(line): text" (the text as given,
// line end included when the caller wrote one).
using TraceSink = void (*)(std::string_view line, void* context);

// Installs a sink; nullptr restores standard error.
void SetTraceSink(TraceSink sink, void* context);

// The programs a user runs (ostrel, ostrel-cli) keep their trace lines to
// themselves unless OSTREL_TRACE=1 is in the environment: the lines would
// mix with what a user reads. Call once at start; drops every line from
// then on unless asked for.
void TraceOnlyWhenAsked();

void WriteTrace(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace ostrel

#define OSTREL_TRACE(...) ::ostrel::WriteTrace(__FILE__, __LINE__, __VA_ARGS__)
