// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ReleaseManifest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

// Where a new version comes from, the key its signature must verify against and the version it
// must be newer than.
struct UpdateSource
{
    // The new executable; its signed manifest lies at the same address plus ".manifest", and its
    // detached signature, which the builds before the manifest fetch, plus ".sig".
    QUrl url;
    // The release key's public half (32 bytes).
    QByteArray publicKey;
    // The running program's version; only a newer release is downloaded.
    QVersionNumber runningVersion = ReleaseManifest::programVersion();

    // The signature's address beside the executable's.
    QUrl signatureUrl() const;
    // The manifest's address beside the executable's.
    QUrl manifestUrl() const;
    // A safe address (below) and a key of the right length. Anything else is never fetched.
    bool isUsable() const;
    // HTTPS, or plain HTTP to this machine's loopback address (tests, a trial run). Every
    // redirect of a download must lead to such an address too.
    static bool isSafeAddress(const QUrl &url);

    // The server and the key this build was made with. The environment variable
    // QUORVEL_UPDATE_SERVER, when set, replaces the server (a local one for tests); the key
    // cannot be replaced at run time.
    static UpdateSource builtIn();
    // The executable's address on a server, for example https://update.example.com.
    static QUrl executableUrl(const QString &server);
};
