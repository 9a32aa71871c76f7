#include "image_kind.hpp"

namespace ostrel {
namespace {

bool StartsWith(std::string_view bytes, std::string_view signature, size_t at = 0) {
    return bytes.size() >= at + signature.size() && bytes.compare(at, signature.size(), signature) == 0;
}

}  // namespace

std::optional<std::string_view> ImageMimeType(std::string_view bytes) {
    using namespace std::string_view_literals;
    // PNG: the eight-byte signature, then the IHDR chunk's length and type.
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n"sv) && StartsWith(bytes, "IHDR"sv, 12)) return "image/png";
    // JPEG: start of image, then any marker.
    if (StartsWith(bytes, "\xff\xd8\xff"sv)) return "image/jpeg";
    // WebP: a RIFF container of form type WEBP.
    if (StartsWith(bytes, "RIFF"sv) && StartsWith(bytes, "WEBPVP8"sv, 8)) return "image/webp";
    if (StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv)) return "image/gif";
    return std::nullopt;
}

}  // namespace ostrel
