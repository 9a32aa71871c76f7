// The content of a file as a hash, for finding the same measurement stored
// twice (a card copied into the archive again under another name).
#pragma once

#include <optional>
#include <string>

namespace ostrel {

// The SHA-256 of the file's bytes as 64 lower-case hex digits, exactly what
// `sha256sum` prints for it, so that a user can check a row by hand. The
// file is opened as every input is (InputFile: no pipe, no device, nothing
// over kLargestInputFile). None when it cannot be opened or read to its end.
std::optional<std::string> FileSha256(const std::string& path);

}  // namespace ostrel
