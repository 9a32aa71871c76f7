// The content of a file as a hash, for finding the same measurement stored
// twice (a card copied into the archive again under another name): the
// SHA-256 of exactly the bytes a reading of the file was made from, worked
// out as they are read (LoadMeasurement), never by reading the file again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ostrel {

class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    // Takes the next bytes of the content.
    void Add(std::string_view bytes);

    // The SHA-256 of every byte added, as 64 lower-case hex digits: exactly
    // what `sha256sum` prints for the file, so that a user can check a row
    // by hand. The hash is spent.
    std::string Finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

}  // namespace ostrel
