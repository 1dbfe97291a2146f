// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ProgramFolders.h"
#include "core/server/ServerSettings.h"

#include <QString>
#include <optional>

class QTextStream;

// The server address as typed: postgresql://user@host[:port]/database[?sslmode=MODE]. A password
// in it is refused: it would sit in the shell's history and in the process list; the client
// library takes it from the password file or PGPASSWORD.
std::optional<ServerSettings> ParseServerAddress(const QString &address, QString *why);

// quorvel-data push: the program folder's files into an empty database, in one transaction.
int PushToServer(const ProgramFolders &folders, const ServerSettings &server, QTextStream &out,
                 QTextStream &err);
// quorvel-data pull: the server's data as Files/DBI and Files/PreSaved of a new folder.
int PullFromServer(const ServerSettings &server, const QString &target, QTextStream &out,
                   QTextStream &err);
