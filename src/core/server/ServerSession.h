// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/server/ServerLink.h"
#include "core/server/ServerSettings.h"

#include <QObject>
#include <QSqlDriver>
#include <memory>
#include <vector>

class ProgramState;
class ServerFiles;
class ServerRecords;

// The program working on the clinic's server instead of its record files: the four tables read
// and write their records there, and every other PC's save reaches them through the server's
// notifications, without waiting for this PC to ask.
class ServerSession : public QObject
{
    Q_OBJECT

public:
    explicit ServerSession(ProgramState &state, QObject *parent = nullptr);
    ~ServerSession() override;

    // Connects, checks that the database holds a clinic's data, points the four tables and the
    // shared files at it and starts listening. The tables are not read here: the start-up's loads
    // read them. On failure the tables keep their record files and nothing was written anywhere.
    IoStatus start(const ServerSettings &settings);
    ServerLink &link() { return m_link; }
    bool isStarted() const { return !m_sources.empty(); }

signals:
    // Another PC saved record n of file ("DBI/Presc.vorq"); the table already holds it.
    void recordChanged(const QString &file, int n);
    // A change heard could not be read; the table keeps its older copy.
    void changeNotRead(const IoStatus &status);

private:
    // Points each table's source at its copy; a copy the last run left whole is read with only
    // the changes since.
    void keepCopies();
    void heard(const QString &channel, QSqlDriver::NotificationSource source,
               const QVariant &payload);

    ProgramState &m_state;
    ServerLink m_link;
    std::vector<std::shared_ptr<ServerRecords>> m_sources;
    std::unique_ptr<ServerFiles> m_files;
    // This PC's copy of the records: its folder, and the change number the server had reached
    // when this start read them (-1: no copy kept).
    QString m_copyFolder;
    qint64 m_snapshot = -1;
};
