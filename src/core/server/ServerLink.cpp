// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/server/ServerLink.h"

#include "core/common/Text.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {
// Holds one PostgreSQL connection in Qt's registry and tells what kind of database lies behind it.
// A link keeps the connection's name rather than a handle, and looks the connection up whenever it
// is needed. open has to succeed before content or checkClinicData can query anything; it also
// sets m_place, which later failures use to name the server. This counter gives the links of one
// process their distinct names.
QAtomicInt LinksMade;

// Falls back to the driver's text when the database gave none.
QString describe(const QSqlError &error)
{
    // The client library's text runs over several lines; one line reads better in a message.
    QString text = error.databaseText().simplified();
    if (text.isEmpty())
        text = error.driverText().simplified();
    return text;
}
} // namespace

// The counter's old value is used, so the first link is "quorvel-server-0". Relaxed ordering is
// enough, since the number only has to be unique.
ServerLink::ServerLink()
    : m_connection(u"quorvel-server-%1"_s.arg(LinksMade.fetchAndAddRelaxed(1)))
{ }

ServerLink::~ServerLink()
{
    close();
}

IoStatus ServerLink::open(const ServerSettings &settings)
{
    // Lets a link be opened again with other settings; its name must be free before addDatabase
    // registers it.
    close();
    // Set before the checks, so that a failure before any connection still names the server, as in
    // "pc1:5432/clinic".
    m_place = u"%1:%2/%3"_s.arg(settings.host.trimmed()).arg(settings.port).arg(settings.database);
    if (const QString fault = settings.fault(); !fault.isEmpty())
        return IoStatus::failure(m_place, u"إعدادات الخادم غير صالحة: "_s + fault);
    if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s)) {
        return IoStatus::failure(
            m_place,
            u"مكتبة الاتصال بخادم PostgreSQL غير مثبتة على هذا الجهاز (%1)."_s.arg(
                Kolvo::LeftToRight(u"QPSQL"_s)));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_connection);
    db.setHostName(settings.host.trimmed());
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    // The values were checked to hold no spaces or quotes, so they cannot add options.
    db.setConnectOptions(
        u"sslmode=%1;connect_timeout=5;application_name=Quorvel"_s.arg(settings.sslMode));
    if (!db.open()) {
        const QString reason = describe(db.lastError());
        // Qt wants no handle left on a connection when it is removed, so the local one is emptied
        // first. The reason was copied out before that.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return IoStatus::failure(
            m_place, u"تعذر الاتصال بخادم قاعدة البيانات:\n"_s + Kolvo::LeftToRight(reason));
    }
    return {};
}

bool ServerLink::isOpen() const
{
    // The name is not registered before open or after close, so the registry is asked before the
    // connection is looked up.
    return QSqlDatabase::contains(m_connection) && database().isOpen();
}

void ServerLink::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The inner block ends this handle's life before removeDatabase runs. Passing false keeps
        // the lookup from opening the connection.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Passing false means a closed connection is returned as it is, not reopened. Callers should not
// keep the handle beyond close, which removes the connection.
QSqlDatabase ServerLink::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString ServerLink::ThisComputer()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? u"?"_s : name;
}

IoStatus ServerLink::failure(const QSqlError &error, const QString &what) const
{
    const QString reason = describe(error);
    if (error.type() == QSqlError::ConnectionError) {
        return IoStatus::failure(
            m_place,
            u"%1: انقطع الاتصال بخادم قاعدة البيانات (%2)"_s.arg(what, Kolvo::LeftToRight(reason)));
    }
    return IoStatus::failure(m_place, u"%1: %2"_s.arg(what, Kolvo::LeftToRight(reason)));
}

ServerLink::Content ServerLink::content(IoStatus *failure) const
{
    QSqlQuery query(database());
    // Other is also the answer when this query fails, so a caller has to look at failure to tell
    // the two apart.
    if (!query.exec(u"SELECT count(*) FROM information_schema.tables "
                    "WHERE table_schema NOT IN ('pg_catalog', 'information_schema')"_s)
        || !query.next()) {
        if (failure)
            *failure = this->failure(query.lastError(), u"تعذر قراءة محتوى قاعدة البيانات"_s);
        return Content::Other;
    }
    if (query.value(0).toLongLong() == 0)
        return Content::Empty;
    QSqlQuery format(database());
    // A database without this table makes the query fail. That counts as Other and leaves failure
    // untouched.
    if (!format.exec(u"SELECT value FROM quorvel_program WHERE name = 'format'"_s)
        || !format.next())
        return Content::Other;
    // Name and number are compared as one text, "Quorvel clinic data 1", so a database marked with
    // 2 is Other.
    return format.value(0).toString()
            == u"%1 %2"_s.arg(QString::fromUtf16(FormatName)).arg(FormatVersion)
        ? Content::Quorvel
        : Content::Other;
}

IoStatus ServerLink::checkClinicData() const
{
    IoStatus failure;
    switch (content(&failure)) {
    case Content::Quorvel:
        return {};
    case Content::Empty:
        return IoStatus::failure(
            m_place,
            u"قاعدة البيانات فارغة: انقل إليها بيانات العيادة أولا بالأمر quorvel-data push."_s);
    case Content::Other:
        break;
    }
    // content sets this only when the tables could not be counted; otherwise Other really means
    // data of another kind.
    if (!failure)
        return failure;
    return IoStatus::failure(
        m_place,
        u"قاعدة البيانات هذه ليست قاعدة بيانات عيادة كتبها هذا البرنامج (أو كتبها إصدار أحدث منه)؛ لم يكتب فيها شيء."_s);
}
