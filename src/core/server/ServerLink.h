// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/server/ServerSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// One connection to the clinic's database server. Each link is its own connection (its own
// name in Qt's registry of connections), so that a program, a tool or a test may hold several.
class ServerLink
{
public:
    // What the database holds.
    enum class Content { Empty, Quorvel, Other };

    ServerLink();
    ~ServerLink();
    ServerLink(const ServerLink &) = delete;
    ServerLink &operator=(const ServerLink &) = delete;

    // Connects; the failure names the server and gives the client library's reason in Arabic
    // words around it. A password comes only from the user's password file or PGPASSWORD.
    IoStatus open(const ServerSettings &settings);
    bool isOpen() const;
    void close();

    // Whether the database is empty, holds a clinic's data written by this program, or holds
    // something else (another program's tables, or a newer format of ours).
    Content content(IoStatus *failure) const;
    // Succeeds only on a database that holds a clinic's data in the format this version knows.
    IoStatus checkClinicData() const;

    QSqlDatabase database() const;
    // "host:port/database", for messages and for the tables' names in them.
    const QString &place() const { return m_place; }
    // This PC's name, stored with every change so that the others can say who made it.
    static QString ThisComputer();

    // A failure of a statement or of the connection, worded for the user: a lost connection says
    // so, anything else gives the server's own reason.
    IoStatus failure(const QSqlError &error, const QString &what) const;

    // The database's format of a clinic's data.
    static constexpr char16_t FormatName[] = u"Quorvel clinic data";
    static constexpr int FormatVersion = 1;

private:
    QString m_connection;
    QString m_place;
};
