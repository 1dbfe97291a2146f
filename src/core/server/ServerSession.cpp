// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/server/ServerSession.h"

#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/server/ServerFiles.h"
#include "core/server/ServerRecords.h"
#include "core/server/ServerTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
// Runs the program's tables and shared files on the database server for the life of one session.
// start opens the link, subscribes to the channel the database triggers notify on, gives each
// table a ServerRecords and swaps in the server's files. Notifications then reach heard, which
// hands each one to the ServerRecords of the file it names. keepCopies prepares a local copy of
// the records, and the destructor marks that copy whole before it cuts tables and files off from
// the link.
const QString Channel = u"quorvel_changes"_s;
const QString CopyStateName = u"complete-through"_s;

// The shared files once the session that reached them has ended.
class ClosedFiles final : public SharedFiles
{
public:
    // exists and list have no status to report through, so a closed session looks like an empty
    // folder to them.
    bool exists(const QString &) override { return false; }
    std::optional<QByteArray> read(const QString &path, qint64, IoStatus *status) override
    {
        if (status)
            *status = closed(path);
        return std::nullopt;
    }
    IoStatus replace(const QString &path, QByteArrayView) override { return closed(path); }
    QStringList list(const QString &) override { return {}; }
    IoStatus makeFolder(const QString &folder) override { return closed(folder); }

private:
    static IoStatus closed(const QString &path)
    {
        return IoStatus::failure(path, u"الاتصال بخادم قاعدة البيانات مغلق"_s);
    }
};
} // namespace

// The state is kept by reference and the destructor writes to it, so it must outlive the session.
ServerSession::ServerSession(ProgramState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{ }

ServerSession::~ServerSession()
{
    // The copy's versions, then the change number it is whole for: a run stopped before the
    // last write leaves the older number, and the next start reads every change since that.
    if (m_snapshot >= 0) {
        // keepCopies deleted the stored number, so it comes back only when every table's versions
        // were written; otherwise the next start finds none and reads all records. The call stands
        // before && so that one failure does not skip the remaining tables.
        bool whole = true;
        for (const std::shared_ptr<ServerRecords> &records : m_sources)
            whole = records->writeCopyVersions().ok() && whole;
        if (whole)
            Kolvo::WriteLines(m_copyFolder + CopyStateName, {QString::number(m_snapshot)});
    }
    // Each source points at m_link, which dies with this object, while a table may still hold the
    // source.
    for (const std::shared_ptr<ServerRecords> &records : m_sources)
        records->detach();
    // The state may outlive the session; its files then fail rather than fall back to disk.
    if (m_files) {
        // Static, because the state keeps only a pointer and m_files is destroyed with the
        // session.
        static ClosedFiles closed;
        m_state.Files = &closed;
    }
    if (m_link.isOpen())
        m_link.database().driver()->unsubscribeFromNotification(Channel);
}

IoStatus ServerSession::start(const ServerSettings &settings)
{
    if (IoStatus opened = m_link.open(settings); !opened)
        return opened;
    if (IoStatus checked = m_link.checkClinicData(); !checked) {
        m_link.close();
        return checked;
    }
    QSqlDriver *driver = m_link.database().driver();
    // Subscribed before the tables are loaded, so that a save made during the load is still
    // announced.
    if (!driver->subscribeToNotification(Channel)) {
        const IoStatus failed
            = m_link.failure(driver->lastError(), u"تعذر الاستماع لتغييرات الأجهزة الأخرى"_s);
        m_link.close();
        return failed;
    }
    connect(driver, &QSqlDriver::notification, this, &ServerSession::heard);

    const auto attach = [this](auto &table, const QString &file) {
        auto source = std::make_shared<ServerRecords>(m_link, file, table.capacity());
        table.setSource(source);
        m_sources.push_back(std::move(source));
    };
    const QList<ServerTransfer::RecordFile> files = ServerTransfer::RecordFiles();
    // The indexes follow the order of RecordFiles(): drugs, prescriptions, patients, doctors. A
    // change of order there must be made here too.
    attach(m_state.Drugs, files[0].name);
    attach(m_state.PrescriptionTable, files[1].name);
    attach(m_state.PatientTable, files[2].name);
    attach(m_state.DoctorTable, files[3].name);
    m_files = std::make_unique<ServerFiles>(m_link, m_state.folders.ProgramFolder + u"Files/"_s);
    m_state.Files = m_files.get();
    // Needs m_sources filled. It returns no status: without a copy the session still works.
    keepCopies();
    return {};
}

void ServerSession::keepCopies()
{
    QSqlQuery query(m_link.database());
    // Both values come from one query. A database without records gives 0 as the change number,
    // not NULL.
    if (!query.exec(u"SELECT (SELECT value FROM quorvel_program WHERE name = 'id'), "
                    "(SELECT coalesce(max(seq), 0) FROM quorvel_records)"_s)
        || !query.next())
        return;
    const QString id = query.value(0).toString();
    // The id names a folder: only what the push writes there (hex digits) is taken.
    static const QRegularExpression hex(u"^[0-9a-f]{32}$"_s);
    if (!hex.match(id).hasMatch())
        return;
    m_copyFolder = m_state.folders.ProgramFolder
        + QString::fromUtf16(ProgramFolders::ServerCopyFolder) + u'/' + id + u'/';
    if (!QDir().mkpath(m_copyFolder))
        return;
    // From here on the destructor will write the copy's state; the early returns above leave -1.
    // Changes numbered after this are fetched again at the next start, even if this run heard
    // them.
    m_snapshot = query.value(1).toLongLong();
    qint64 since = -1;
    IoStatus read;
    if (const std::optional<QStringList> state
        = Kolvo::ReadLines(m_copyFolder + CopyStateName, 64, &read);
        state && state->size() == 1) {
        bool number = false;
        since = state->first().toLongLong(&number);
        // With the server at 120, a stored 95 means only later changes are fetched; a stored 130
        // cannot belong to this server's numbering, so everything is read.
        if (!number || since < 0 || since > m_snapshot)
            since = -1;
    }
    // Read the copy or not, the next start may trust it only once this run ends well.
    Kolvo::DeleteFileQuiet(m_copyFolder + CopyStateName);
    for (const std::shared_ptr<ServerRecords> &records : m_sources) {
        // "DBI/Presc.vorq" becomes "Presc.vorq" and "Presc.vorq.versions" in the copy folder.
        const QString name = QFileInfo(records->file()).fileName();
        records->keepCopyIn(m_copyFolder + name, m_copyFolder + name + u".versions"_s, since);
    }
}

void ServerSession::heard(const QString &channel, QSqlDriver::NotificationSource source,
                          const QVariant &payload)
{
    // This PC's own saves are in its tables already.
    if (channel != Channel || source == QSqlDriver::SelfSource)
        return;
    // "r DBI/Presc.vorq 12 5" means record 12 is now at version 5. Messages starting with "f" are
    // dropped here.
    const QStringList parts = payload.toString().split(u' ');
    if (parts.size() != 4 || parts[0] != u"r")
        return;
    bool isNumber = false;
    bool isVersion = false;
    const int n = parts[2].toInt(&isNumber);
    const qint64 version = parts[3].toLongLong(&isVersion);
    if (!isNumber || !isVersion)
        return;
    for (const std::shared_ptr<ServerRecords> &records : m_sources) {
        if (records->file() != parts[1])
            continue;
        IoStatus failure;
        // learn also returns false when the table already had that version; failure then stays a
        // success and nothing is emitted.
        if (records->learn(n, version, &failure)) {
            emit recordChanged(records->file(), n);
            emit m_state.Notices.recordChanged(records->file(), n);
        } else if (!failure)
            emit changeNotRead(failure);
    }
}
