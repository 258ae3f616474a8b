#include "foundation/crypto/CryptoModule.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

// The crypto module: the program opens this library at its first signature check or checksum.

namespace {

static_assert(EVP_MAX_MD_SIZE <= 64);

constexpr std::size_t chunkBytes = 1 << 20;

// Digests run on the global pool's threads, which Qt joins only after libcrypto's own exit
// handler has run; that handler frees the calling thread's state but no other's, so each digest
// gives back what libcrypto keeps for its thread (its error queue) before the thread goes idle.
// libcrypto sets it up again on the thread's next use.
struct ThreadStateRelease {
    ~ThreadStateRelease() { OPENSSL_thread_stop(); }
};

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) bool
kavelVerifyEd25519(const unsigned char* publicKey, std::size_t publicKeySize, const unsigned char* signature,
                   std::size_t signatureSize, const unsigned char* message, std::size_t messageSize)
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey, publicKeySize), &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 is a valid signature; 0 is a wrong one and a negative value an error.
    return EVP_DigestVerify(context.get(), signature, signatureSize, message, messageSize) == 1;
}

extern "C" __attribute__((visibility("default"))) int kavelDigest(bool sha256, const unsigned char* prefix,
                                                                  std::size_t prefixSize,
                                                                  kavel::CryptoModule::Reader read, void* context,
                                                                  unsigned char* digest)
{
    const ThreadStateRelease release;
    const std::unique_ptr<EVP_MD_CTX, DigestDeleter> state(EVP_MD_CTX_new());
    if (!state || EVP_DigestInit_ex(state.get(), sha256 ? EVP_sha256() : EVP_sha1(), nullptr) != 1)
        return -1;
    if (prefixSize > 0)
        EVP_DigestUpdate(state.get(), prefix, prefixSize);
    std::vector<unsigned char> chunk(chunkBytes);
    for (;;) {
        const long long got = read(context, chunk.data(), chunk.size());
        if (got < 0)
            return int(got);
        if (got == 0)
            break;
        EVP_DigestUpdate(state.get(), chunk.data(), std::size_t(got));
    }
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(state.get(), digest, &length) != 1)
        return -1;
    return int(length);
}
