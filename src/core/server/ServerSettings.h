// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ProgramSettings.h"

#include <QString>
#include <QStringList>

// The database server a clinic's PCs share, as the control panel keeps it in Quorvel.ini. No
// password is ever kept here: the server's client library finds it in the user's own password
// file (~/.pgpass, %APPDATA%\postgresql\pgpass.conf) or in PGPASSWORD.
struct ServerSettings
{
    static constexpr char16_t HostKey[] = u"ServerHost";
    static constexpr char16_t PortKey[] = u"ServerPort";
    static constexpr char16_t DatabaseKey[] = u"ServerDatabase";
    static constexpr char16_t UserKey[] = u"ServerUser";
    static constexpr char16_t SslModeKey[] = u"ServerSslMode";
    static constexpr int DefaultPort = 5432;

    QString host;
    int port = DefaultPort;
    QString database;
    QString user;
    // The client library's sslmode: "prefer" takes TLS whenever the server offers it.
    QString sslMode = QStringLiteral("prefer");

    // No host means no server: the program works on its record files.
    bool isSet() const { return !host.trimmed().isEmpty(); }
    // The sslmode values the client library knows.
    static QStringList SslModes();
    // What is wrong with these values, in Arabic; empty when they can be tried.
    QString fault() const;

    static ServerSettings Read(const ProgramSettings &settings);
    // Writes every value, or clears the host when !isSet(): the next start works on files.
    IoStatus write(ProgramSettings &settings) const;
};
