// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/server/ServerFiles.h"

#include "core/common/Text.h"
#include "core/server/ServerLink.h"
#include "core/server/ServerTransfer.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

// Stores shared files as rows of quorvel_files, keyed by the path below the folder given here.
// Reading or listing notes a row's version in m_versions, and replace makes that version a
// condition of its UPDATE, so a save goes in while the row still has the version last noted. A
// name with no noted version is inserted instead, or overwrites the row already there. The link is
// borrowed, not owned: it has to outlive this object or be dropped with detach, after which calls
// fail or come back empty without touching the database.
ServerFiles::ServerFiles(ServerLink &link, QString filesFolder)
    : m_link(&link)
    , m_filesFolder(std::move(filesFolder))
{ }

// With the folder "C:/Q/Files/", the path "C:/Q/Files/DBI/a" gives "DBI/a". The prefix test is
// case-sensitive. An empty result stands both for a path outside the folder and for a name
// IsSafeName rejects, and callers treat it as a refusal.
QString ServerFiles::nameOf(const QString &path) const
{
    if (!path.startsWith(m_filesFolder))
        return {};
    const QString name = path.mid(m_filesFolder.size());
    return ServerTransfer::IsSafeName(name) ? name : QString();
}

// The link is tested first, so after detach even a path outside the folder is reported as a closed
// connection.
IoStatus ServerFiles::refused(const QString &path) const
{
    if (!m_link)
        return IoStatus::failure(path, u"الاتصال بخادم قاعدة البيانات مغلق"_s);
    return IoStatus::failure(path, u"هذا الملف ليس من ملفات العيادة المشتركة على الخادم"_s);
}

bool ServerFiles::exists(const QString &path)
{
    const QString name = nameOf(path);
    if (!m_link || name.isEmpty())
        return false;
    QSqlQuery query(m_link->database());
    query.prepare(u"SELECT 1 FROM quorvel_files WHERE name = ? AND NOT records"_s);
    query.addBindValue(name);
    return query.exec() && query.next();
}

std::optional<QByteArray> ServerFiles::read(const QString &path, qint64 maxBytes, IoStatus *status)
{
    // Callers may pass no status; the reason is then dropped and the empty optional alone tells of
    // the failure.
    const auto fail = [status](const IoStatus &failure) {
        if (status)
            *status = failure;
        return std::nullopt;
    };
    const QString name = nameOf(path);
    if (!m_link || name.isEmpty())
        return fail(refused(path));
    QSqlQuery query(m_link->database());
    query.prepare(u"SELECT octet_length(bytes), bytes, version FROM quorvel_files "
                  "WHERE name = ? AND NOT records"_s);
    query.addBindValue(name);
    if (!query.exec())
        return fail(m_link->failure(query.lastError(), u"تعذرت قراءة %1 من الخادم"_s.arg(name)));
    if (!query.next())
        return fail(IoStatus::failure(path, u"الملف غير موجود على الخادم"_s));
    // The limit is inclusive: a file of exactly maxBytes is still returned.
    if (query.value(0).toLongLong() > maxBytes) {
        return fail(
            IoStatus::failure(path,
                              u"الملف على الخادم أكبر من %1 بايت: ليس من ملفات البرنامج"_s.arg(
                                  Kolvo::LeftToRight(QString::number(maxBytes)))));
    }
    // Noted only once the file is accepted, so a file refused for its size does not change how a
    // later replace treats that name.
    m_versions.insert(name, query.value(2).toLongLong());
    return query.value(1).toByteArray();
}

IoStatus ServerFiles::replace(const QString &path, QByteArrayView bytes)
{
    const QString name = nameOf(path);
    if (!m_link || name.isEmpty())
        return refused(path);
    QSqlQuery query(m_link->database());
    // An empty file is zero bytes, never NULL: the driver binds a null array as NULL.
    const QByteArray content = bytes.isEmpty() ? QByteArray("") : bytes.toByteArray();
    const auto known = m_versions.constFind(name);
    if (known == m_versions.constEnd()) {
        // On a conflict with a row flagged as records, the WHERE blocks the update, RETURNING
        // gives no row and nothing is written.
        query.prepare(u"INSERT INTO quorvel_files (name, records, length, bytes, changed_by) "
                      "VALUES (?, false, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
                      "length = EXCLUDED.length, bytes = EXCLUDED.bytes, "
                      "version = quorvel_files.version + 1, changed_by = EXCLUDED.changed_by, "
                      "changed_at = now() WHERE NOT quorvel_files.records RETURNING version"_s);
        query.addBindValue(name);
        query.addBindValue(qint64(bytes.size()));
        query.addBindValue(content);
        query.addBindValue(ServerLink::ThisComputer());
    } else {
        // If version 4 was noted, this matches only a row still at 4 and returns 5. Had another PC
        // saved meanwhile, the row would be at 5 already and no row would match.
        query.prepare(u"UPDATE quorvel_files SET length = ?, bytes = ?, version = version + 1, "
                      "changed_by = ?, changed_at = now() "
                      "WHERE name = ? AND NOT records AND version = ? RETURNING version"_s);
        query.addBindValue(qint64(bytes.size()));
        query.addBindValue(content);
        query.addBindValue(ServerLink::ThisComputer());
        query.addBindValue(name);
        query.addBindValue(*known);
    }
    if (!query.exec())
        return m_link->failure(query.lastError(), u"لم يحفظ التغيير"_s);
    // Noting the new version lets the same screen save again without reading the file first.
    if (query.next()) {
        m_versions.insert(name, query.value(0).toLongLong());
        return {};
    }
    // The statement ran but wrote nothing. The noted version stays as it was, so saving again is
    // refused too until the file's version is noted afresh.
    QSqlQuery who(m_link->database());
    who.prepare(u"SELECT changed_by, changed_at FROM quorvel_files WHERE name = ?"_s);
    who.addBindValue(name);
    if (!who.exec() || !who.next())
        return m_link->failure(who.lastError(), u"لم يحفظ التغيير"_s);
    return IoStatus::changedElsewhere(
        path,
        u"حفظ الجهاز %1 هذا الملف في %2 بعد أن قرأه هذا الجهاز، فلم يكتب فوقه. أغلق الشاشة وافتحها لترى ما حفظه، ثم أعد تغييرك عليه إن كان ما زال لازما."_s
            .arg(Kolvo::LeftToRight(who.value(0).toString()),
                 Kolvo::LeftToRight(
                     who.value(1).toDateTime().toLocalTime().toString(u"HH:mm:ss"_s))));
}

QStringList ServerFiles::list(const QString &folder)
{
    QString prefix = nameOf(folder.endsWith(u'/') ? folder + u"x"_s : folder + u"/x"_s);
    if (!m_link || prefix.isEmpty())
        return {};
    prefix.chop(1);
    QSqlQuery query(m_link->database());
    // Comparing with left() takes the prefix literally; LIKE would read "_" or "%" in a folder
    // name as a wildcard.
    query.prepare(u"SELECT name, version FROM quorvel_files "
                  "WHERE NOT records AND left(name, ?) = ?"_s);
    query.addBindValue(int(prefix.size()));
    query.addBindValue(prefix);
    QStringList names;
    if (!query.exec())
        return names;
    while (query.next()) {
        const QString name = query.value(0).toString();
        const QString file = name.mid(prefix.size());
        // Keeps to the folder's direct files: under "DBI/", the name "DBI/a" gives "a", while
        // "DBI/sub/b" gives "sub/b" and is skipped.
        if (file.contains(u'/'))
            continue;
        m_versions.insert(name, query.value(1).toLongLong());
        names.append(file);
    }
    // Sorting here keeps the order independent of the database's collation.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

IoStatus ServerFiles::makeFolder(const QString &folder)
{
    if (!m_link)
        return refused(folder);
    // Folders are parts of the names on the server; nothing to make.
    return {};
}
