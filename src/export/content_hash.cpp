#include "content_hash.hpp"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "input_file.hpp"

namespace ostrel {

std::optional<std::string> FileSha256(const std::string& path) {
    InputFile file;
    LoadState failure;
    if (!file.Open(path, failure)) return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    unsigned char buffer[64 * 1024];
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = read(file.Descriptor(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        total += got;
        // A file that grows past the limit while it is read is not hashed
        // whole; say nothing rather than give the hash of a part.
        if (total > kLargestInputFile) return std::nullopt;
        if (EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(got)) != 1) return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace ostrel
