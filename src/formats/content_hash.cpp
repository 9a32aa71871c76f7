#include "content_hash.hpp"

#include <openssl/evp.h>

namespace ostrel {

struct ContentHash::Context {
    Context() : digest(EVP_MD_CTX_new()) {
        if (digest != nullptr) EVP_DigestInit_ex(digest, EVP_sha256(), nullptr);
    }
    ~Context() { EVP_MD_CTX_free(digest); }
    EVP_MD_CTX* digest;
};

ContentHash::ContentHash() : m_context(std::make_unique<Context>()) {}

ContentHash::~ContentHash() = default;

void ContentHash::Add(std::string_view bytes) {
    if (m_context->digest != nullptr) EVP_DigestUpdate(m_context->digest, bytes.data(), bytes.size());
}

std::string ContentHash::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Out of memory for OpenSSL's context: no hash rather than a wrong one.
    if (m_context->digest == nullptr || EVP_DigestFinal_ex(m_context->digest, digest, &length) != 1) return {};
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
