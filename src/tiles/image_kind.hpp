// What kind of image a tile's bytes are, told by their signature: the only
// test that decides whether bytes may be shown or stored as a tile. A server's
// Content-Type or a file's extension is never trusted alone.
#pragma once

#include <optional>
#include <string_view>

namespace ostrel {

// The MIME type of a PNG, JPEG, WebP or GIF image from its first bytes, or
// nothing for anything else (HTML, JSON, text, an empty or cut-off body).
// Only the signature is read: a damaged image past its header still passes,
// and the web view shows it as a broken tile.
std::optional<std::string_view> ImageMimeType(std::string_view bytes);

}  // namespace ostrel
