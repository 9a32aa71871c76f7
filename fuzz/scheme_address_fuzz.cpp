// The addresses of the program's ostrel:// scheme, as a page (or anything
// injected into it) may ask for them. For every input:
//   - an address that is taken is exactly the canonical text of what it was
//     taken as: "ostrel://app/<a listed name>" for a page file,
//     "ostrel://tiles/<source>/<z>/<x>/<y>" with a well-formed source and
//     numbers inside the tile pyramid for a tile; so nothing with a '%', a
//     dot segment, a NUL, a query or any other decoration is ever taken;
//   - an address that is refused says why;
//   - the policy read from a page holds no line break (it goes out as a
//     header) and is never empty.
#include <cstdint>
#include <string>
#include <string_view>

#include "map_source.hpp"
#include "scheme_address.hpp"
#include "text_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel;
    const std::string_view uri(reinterpret_cast<const char*>(data), size);
    const SchemeAddress address = ParseSchemeAddress(uri);
    switch (address.kind) {
        case SchemeAddress::Kind::PageFile:
            OSTREL_REQUIRE(address.file != nullptr);
            OSTREL_REQUIRE(uri == "ostrel://app/" + std::string(address.file->name));
            break;
        case SchemeAddress::Kind::Tile: {
            OSTREL_REQUIRE(IsSourceId(address.source));
            OSTREL_REQUIRE(IsInsidePyramid(address.key));
            const std::string canonical = "ostrel://tiles/" + address.source + "/" + std::to_string(address.key.z) + "/" +
                                          std::to_string(address.key.x) + "/" + std::to_string(address.key.y);
            OSTREL_REQUIRE(uri == canonical);
            break;
        }
        case SchemeAddress::Kind::None:
            OSTREL_REQUIRE(!address.reason.empty());
            break;
    }
    if (address.kind != SchemeAddress::Kind::None) {
        using namespace std::string_view_literals;
        for (const std::string_view never : {"%"sv, ".."sv, "?"sv, "#"sv, "\\"sv, "\0"sv, " "sv}) {
            OSTREL_REQUIRE(uri.find(never) == std::string_view::npos);
        }
    }

    const std::string policy = PagePolicyOf(uri);
    OSTREL_REQUIRE(!policy.empty());
    OSTREL_REQUIRE(policy.find('\n') == std::string::npos && policy.find('\r') == std::string::npos);
    return 0;
}
