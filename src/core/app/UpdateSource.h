// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Where a new version comes from and the key its signature must verify against.
struct UpdateSource
{
    // The new executable; its detached signature lies at the same address plus ".sig".
    QUrl url;
    // The release key's public half (32 bytes).
    QByteArray publicKey;

    // The signature's address beside the executable's.
    QUrl signatureUrl() const;
    // HTTPS, or plain HTTP to this machine's loopback address (tests, a trial run), and a key of
    // the right length. Anything else is never fetched.
    bool isUsable() const;

    // The server and the key this build was made with. The environment variable
    // QUORVEL_UPDATE_SERVER, when set, replaces the server (a local one for tests); the key
    // cannot be replaced at run time.
    static UpdateSource builtIn();
    // The executable's address on a server, for example https://update.example.com.
    static QUrl executableUrl(const QString &server);
};
