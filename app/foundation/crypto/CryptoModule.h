#pragma once

#include <cstddef>

// The program's crypto module, kavelworklog-crypto: libcrypto's Ed25519 check and file digests.
// The program opens it at the first signature check or checksum (ProgramModule), so a start maps
// none of libcrypto.
namespace kavel::CryptoModule {

inline constexpr const char* name = "kavelworklog-crypto";

// Whether `signature` is the Ed25519 signature of `message` under the raw `publicKey`.
inline constexpr const char* verifyEd25519Entry = "kavelVerifyEd25519";
using VerifyEd25519 = bool (*)(const unsigned char* publicKey, std::size_t publicKeySize,
                               const unsigned char* signature, std::size_t signatureSize, const unsigned char* message,
                               std::size_t messageSize);

// The SHA-256 (else SHA-1) digest of `prefix` followed by what `read` gives: it fills up to `size`
// bytes of `buffer` and answers how many, 0 at the end, or a negative number to stop, which the
// digest then answers. Else the digest's length in `digest` (room for 64 bytes), or -1 when it
// cannot be computed.
inline constexpr const char* digestEntry = "kavelDigest";
using Reader = long long (*)(void* context, unsigned char* buffer, std::size_t size);
using Digest = int (*)(bool sha256, const unsigned char* prefix, std::size_t prefixSize, Reader read, void* context,
                       unsigned char* digest);

} // namespace kavel::CryptoModule
