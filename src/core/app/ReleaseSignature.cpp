// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ReleaseSignature.h"

#include <sodium.h>

// Creates keys, signs and verifies through libsodium, translating between QByteArray and its raw
// pointers. These assertions stop the build if the lengths promised in the header differ from the
// library's. Each operation first makes sure the library is initialised, and reports failure
// through an empty result or false.
static_assert(ReleaseSignature::PublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(ReleaseSignature::SecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(ReleaseSignature::SignatureBytes == crypto_sign_BYTES);

namespace ReleaseSignature {

namespace {
// Safe to call any number of times; fails only when the system offers no random source.
bool ready()
{
    // sodium_init returns 0 the first time, 1 when it was already done and -1 on failure.
    return sodium_init() >= 0;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}
} // namespace

KeyPair generateKeyPair()
{
    KeyPair pair;
    // Both keys are still empty here, which is how a caller recognises the failure.
    if (!ready())
        return pair;
    pair.publicKey.resize(PublicKeyBytes);
    pair.secretKey.resize(SecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QByteArray sign(const QByteArray &data, const QByteArray &secretKey)
{
    // The library takes the key as a bare pointer and reads a fixed number of bytes, so a shorter
    // key would be read past its end.
    if (!ready() || secretKey.size() != SecretKeyBytes)
        return {};
    // The buffer needs its full size beforehand, as the library writes straight into it. The null
    // argument declines the signature's length, which is fixed.
    QByteArray signature(SignatureBytes, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(data),
                         static_cast<unsigned long long>(data.size()), bytes(secretKey));
    return signature;
}

bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    if (!ready() || signature.size() != SignatureBytes || publicKey.size() != PublicKeyBytes)
        return false;
    // The library answers 0 for a valid signature and -1 otherwise.
    return crypto_sign_verify_detached(bytes(signature), bytes(data),
                                       static_cast<unsigned long long>(data.size()),
                                       bytes(publicKey))
        == 0;
}

} // namespace ReleaseSignature
