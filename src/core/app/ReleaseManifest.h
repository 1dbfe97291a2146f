// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QVersionNumber>
#include <optional>

// What a release says about itself, signed with the release key, published beside the
// executable. A signature over the executable alone would let an older release signed with the
// same key replace a newer one; the manifest binds the version to the bytes. Its text, lines
// ending with LF:
//
//   version 0.2.0
//   size 12345678
//   sha256 <64 hex digits of the executable's SHA-256>
//   signature <128 hex digits: the Ed25519 signature of every byte before this line>
//
// Lines with other names before the signature are ignored, so that a later release may say more.
struct ReleaseManifest
{
    QVersionNumber version;
    qint64 size = 0;
    // The executable's SHA-256, 32 bytes.
    QByteArray sha256;

    // A manifest is never longer than this; anything longer is refused unread.
    static constexpr qsizetype MaxBytes = 4096;

    // The manifest of these executable bytes.
    static ReleaseManifest describe(const QByteArray &executable, const QVersionNumber &version);
    // The whole manifest text, signed; empty when the secret key has the wrong length.
    QByteArray signedText(const QByteArray &secretKey) const;
    // The manifest when its signature line verifies against the key and every field is there and
    // well formed; nothing otherwise.
    static std::optional<ReleaseManifest> verify(const QByteArray &text,
                                                 const QByteArray &publicKey);
    // True when the bytes are exactly the executable the manifest describes.
    bool matches(const QByteArray &executable) const;

    // Digits separated by dots ("0.2.0"); a null version for anything else.
    static QVersionNumber parseVersion(QByteArrayView text);
    // Compared by numeric components, missing ones counting as 0: 0.2 == 0.2.0 < 0.10.
    static bool isNewer(const QVersionNumber &candidate, const QVersionNumber &than);
    // This build's version (the project version it was built with).
    static QVersionNumber programVersion();
};
