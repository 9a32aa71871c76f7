#include "trace.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostrel {
namespace {

TraceSink g_sink = nullptr;
void* g_sinkContext = nullptr;

// Only the file's own name: a build path says nothing to the reader.
const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void SetTraceSink(TraceSink sink, void* context) {
    g_sink = sink;
    g_sinkContext = context;
}

void TraceOnlyWhenAsked() {
    const char* wanted = std::getenv("OSTREL_TRACE");
    if (wanted == nullptr || std::strcmp(wanted, "1") != 0) {
        SetTraceSink([](std::string_view, void*) {}, nullptr);
    }
}

void WriteTrace(const char* file, int line, const char* format, ...) {
    // Trace texts are short; a longer one is cut, never overrun.
    char text[1024];
    int used = std::snprintf(text, sizeof text, "%s(%d): ", BaseName(file), line);
    if (used < 0) return;
    if (used >= static_cast<int>(sizeof text)) used = sizeof text - 1;
    va_list args;
    va_start(args, format);
    const int body = std::vsnprintf(text + used, sizeof text - static_cast<size_t>(used), format, args);
    va_end(args);
    size_t length = static_cast<size_t>(used);
    if (body > 0) length += static_cast<size_t>(body);
    if (length >= sizeof text) length = sizeof text - 1;
    if (g_sink) {
        g_sink(std::string_view(text, length), g_sinkContext);
    } else {
        if (length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n') {
            text[length - 2] = '\n';
            --length;
        }
        std::fwrite(text, 1, length, stderr);
        if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

}  // namespace ostrel
