// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>

// Ed25519 detached signatures over a release executable. The program carries only the public
// key; the secret key stays with whoever signs releases, never in the sources.
namespace ReleaseSignature {

inline constexpr qsizetype PublicKeyBytes = 32;
inline constexpr qsizetype SecretKeyBytes = 64;
inline constexpr qsizetype SignatureBytes = 64;

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};

// A fresh key pair from the system's random source.
KeyPair generateKeyPair();
// The detached signature of the data; empty when the secret key has the wrong length.
QByteArray sign(const QByteArray &data, const QByteArray &secretKey);
// True only when the signature is a valid signature of exactly these bytes by the key.
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace ReleaseSignature
