// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataServer.h"

#include "core/server/ServerLink.h"
#include "core/server/ServerTransfer.h"

#include <QDir>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
void tell(QTextStream &err, const IoStatus &status)
{
    err << "quorvel-data: " << status.path() << ": " << status.reason() << Qt::endl;
}
} // namespace

// Each refusal sets *why and returns nothing, so why must not be null; on success it is left
// alone. The form of the address is checked first, then the finished settings are judged by their
// own fault().
std::optional<ServerSettings> ParseServerAddress(const QString &address, QString *why)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"postgresql" && url.scheme() != u"postgres")) {
        *why = u"the server is written postgresql://user@host[:port]/database[?sslmode=MODE]"_s;
        return std::nullopt;
    }
    if (!url.password().isEmpty()) {
        *why
            = u"no password in the address: put it in the password file (~/.pgpass) or PGPASSWORD"_s;
        return std::nullopt;
    }
    ServerSettings server;
    server.host = url.host();
    // The default port applies when the address names none.
    server.port = url.port(ServerSettings::DefaultPort);
    // The path starts with a slash that is not part of the name: /clinic gives clinic.
    server.database = url.path().mid(1);
    server.user = url.userName();
    const QUrlQuery query(url);
    // A parameter other than sslmode is refused, so a misspelt one does not pass unnoticed. If
    // sslmode is given twice, the last one counts.
    for (const auto &[key, value] : query.queryItems()) {
        if (key != u"sslmode") {
            *why = u"unknown parameter in the address: "_s + key;
            return std::nullopt;
        }
        server.sslMode = value;
    }
    if (const QString fault = server.fault(); !fault.isEmpty()) {
        *why = fault;
        return std::nullopt;
    }
    return server;
}

namespace {
// Opens the link and runs the move; prints what it did, or why not.
template <typename Move>
int moveData(const ServerSettings &server, QTextStream &out, QTextStream &err, Move move,
             const char *done, const QString &where)
{
    // The link lives until the function returns, because the closing message still asks it for its
    // place.
    ServerLink link;
    if (IoStatus opened = link.open(server); !opened) {
        tell(err, opened);
        return 2;
    }
    ServerTransfer::Counts counts;
    if (IoStatus moved = move(link, &counts); !moved) {
        tell(err, moved);
        return 2;
    }
    // An empty where means the data went to the server, so the link names the target; a pull
    // passes its folder instead.
    out << done << ' ' << counts.files << " files (" << counts.bytes << " bytes) "
        << (where.isEmpty() ? u"to "_s + link.place() : u"into "_s + where) << Qt::endl;
    return 0;
}
} // namespace

int PushToServer(const ProgramFolders &folders, const ServerSettings &server, QTextStream &out,
                 QTextStream &err)
{
    // The lambda may capture by reference because moveData calls it before returning and does not
    // keep it. PullFromServer relies on the same.
    return moveData(
        server, out, err,
        [&](ServerLink &link, ServerTransfer::Counts *counts) {
            return ServerTransfer::Push(link, folders.ProgramFolder, counts);
        },
        "pushed", QString());
}

int PullFromServer(const ServerSettings &server, const QString &target, QTextStream &out,
                   QTextStream &err)
{
    return moveData(
        server, out, err,
        [&](ServerLink &link, ServerTransfer::Counts *counts) {
            return ServerTransfer::Pull(link, target, counts);
        },
        "pulled", QDir::toNativeSeparators(target));
}
