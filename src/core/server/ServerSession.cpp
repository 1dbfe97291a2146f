// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/server/ServerSession.h"

#include "core/app/ProgramState.h"
#include "core/server/ServerFiles.h"
#include "core/server/ServerRecords.h"
#include "core/server/ServerTransfer.h"

using namespace Qt::StringLiterals;

namespace {
const QString Channel = u"quorvel_changes"_s;

// The shared files once the session that reached them has ended.
class ClosedFiles final : public SharedFiles
{
public:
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

ServerSession::ServerSession(ProgramState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{ }

ServerSession::~ServerSession()
{
    for (const std::shared_ptr<ServerRecords> &records : m_sources)
        records->detach();
    // The state may outlive the session; its files then fail rather than fall back to disk.
    if (m_files) {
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
    attach(m_state.Drugs, files[0].name);
    attach(m_state.PrescriptionTable, files[1].name);
    attach(m_state.PatientTable, files[2].name);
    attach(m_state.DoctorTable, files[3].name);
    m_files = std::make_unique<ServerFiles>(m_link, m_state.folders.ProgramFolder + u"Files/"_s);
    m_state.Files = m_files.get();
    return {};
}

void ServerSession::heard(const QString &channel, QSqlDriver::NotificationSource source,
                          const QVariant &payload)
{
    // This PC's own saves are in its tables already.
    if (channel != Channel || source == QSqlDriver::SelfSource)
        return;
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
        if (records->learn(n, version, &failure)) {
            emit recordChanged(records->file(), n);
            emit m_state.Notices.recordChanged(records->file(), n);
        } else if (!failure)
            emit changeNotRead(failure);
    }
}
