// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

// A PostgreSQL cluster of the test's own: initdb into a temporary folder, started by pg_ctl on a
// private port with its socket in that folder, stopped and deleted with the object. As root
// (CI runs as root, and the server refuses to) the cluster belongs to the unprivileged user
// "nobody". Host connections need the password, as a clinic's server would; the tests give it
// through a password file of their own (PGPASSFILE), the way a clinic's PC gets it.

#include "core/server/ServerSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

class ThrowawayServer
{
public:
    static constexpr char User[] = "quorvel";
    static constexpr char Password[] = "clinic-secret";

    ThrowawayServer() { m_failure = start(); }
    ~ThrowawayServer() { stop(); }

    // Empty when the server runs; otherwise why it does not, for QSKIP.
    const QString &failure() const { return m_failure; }
    int port() const { return m_port; }

    // Settings for a database of this server, reached over TCP with the password file.
    ServerSettings settings(const QString &database) const
    {
        ServerSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = m_port;
        s.database = database;
        s.user = QString::fromLatin1(User);
        s.sslMode = QStringLiteral("disable");
        return s;
    }

    // Creates an empty database, or a copy of template; false with the tool's output in why.
    bool createDatabase(const QString &name, QString *why = nullptr,
                        const QString &copyOf = QString()) const
    {
        QStringList arguments = {QStringLiteral("-h"),
                                 m_dir.path(),
                                 QStringLiteral("-p"),
                                 QString::number(m_port),
                                 QStringLiteral("-U"),
                                 QString::fromLatin1(User),
                                 name};
        if (!copyOf.isEmpty())
            arguments << QStringLiteral("-T") << copyOf;
        return run(m_bin + QStringLiteral("/createdb"), arguments, why);
    }

    // Runs SQL through psql on the socket, as the cluster's owner.
    bool psql(const QString &database, const QString &sql, QString *out = nullptr) const
    {
        return run(m_bin + QStringLiteral("/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                    QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"),
                    QString::number(m_port), QStringLiteral("-U"), QString::fromLatin1(User),
                    QStringLiteral("-d"), database, QStringLiteral("-c"), sql},
                   out);
    }

    // Stops the server at once (pg_ctl -m immediate): a server gone in the middle of the work.
    bool halt()
    {
        return ctl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate")});
    }
    bool resume() { return ctl({QStringLiteral("start"), QStringLiteral("-w")}); }

private:
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        for (const QString &version :
             QDir(QStringLiteral("/usr/lib/postgresql"))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
            if (QFile::exists(bin + QStringLiteral("/initdb"))) {
                m_bin = bin;
                break;
            }
        }
        if (m_bin.isEmpty())
            return QStringLiteral("the PostgreSQL server is not installed "
                                  "(scripts/install-deps.sh installs postgresql-15)");
#ifdef Q_OS_UNIX
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            if (!nobody)
                return QStringLiteral("running as root and there is no user nobody");
            if (::chown(QFile::encodeName(m_dir.path()).constData(), nobody->pw_uid, nobody->pw_gid)
                != 0)
                return QStringLiteral("cannot hand the temporary folder to nobody");
            m_asUser = QStringLiteral("nobody");
        }
#else
        return QStringLiteral("the throwaway server runs on Unix only");
#endif
        const QString passwordFile = m_dir.filePath(QStringLiteral("initdb-password"));
        {
            QFile file(passwordFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(Password) < 0)
                return QStringLiteral("cannot write the password file");
        }
        if (!m_asUser.isEmpty())
            ::chown(QFile::encodeName(passwordFile).constData(), ::getpwnam("nobody")->pw_uid, 0);
        QString why;
        if (!run(m_bin + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), data(), QStringLiteral("-U"), QString::fromLatin1(User),
                  QStringLiteral("--pwfile"), passwordFile, QStringLiteral("--auth-local=trust"),
                  QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
                 &why))
            return QStringLiteral("initdb failed: ") + why;
        // A port of its own, away from a server the machine may run.
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_port = 20000 + int((QCoreApplication::applicationPid() * 7 + attempt * 131) % 30000);
            if (ctl({QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"),
                     QStringLiteral("30")}))
                break;
            m_port = 0;
        }
        if (m_port == 0)
            return QStringLiteral("pg_ctl could not start the server");
        m_started = true;
        // The client library reads the password where a clinic's PC keeps it: a password file.
        const QString pgpass = QDir(m_clientDir.path()).filePath(QStringLiteral("pgpass"));
        QFile pass(pgpass);
        if (!pass.open(QIODevice::WriteOnly)
            || pass.write(QStringLiteral("*:%1:*:%2:%3\n")
                              .arg(m_port)
                              .arg(QString::fromLatin1(User), QString::fromLatin1(Password))
                              .toUtf8())
                < 0)
            return QStringLiteral("cannot write the client's password file");
        pass.close();
        pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        qunsetenv("PGPASSWORD");
        return {};
    }

    void stop()
    {
        if (m_started)
            ctl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate")});
    }

    QString data() const
    {
        return m_dir.filePath(QStringLiteral("data"));
    }

    bool ctl(const QStringList &arguments)
    {
        QStringList all = {QStringLiteral("-D"),
                           data(),
                           QStringLiteral("-l"),
                           m_dir.filePath(QStringLiteral("log")),
                           QStringLiteral("-o"),
                           QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                               .arg(m_port)
                               .arg(m_dir.path())};
        return run(m_bin + QStringLiteral("/pg_ctl"), all + arguments);
    }

    bool run(const QString &program, const QStringList &arguments, QString *out = nullptr) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (m_asUser.isEmpty()) {
            process.start(program, arguments);
        } else {
            process.setWorkingDirectory(m_dir.path());
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), m_asUser, QStringLiteral("--"), program}
                              + arguments);
        }
        const bool done = process.waitForFinished(60000);
        if (out)
            *out = QString::fromLocal8Bit(process.readAll()).trimmed();
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_clientDir;
    QString m_bin;
    QString m_asUser;
    QString m_failure;
    int m_port = 0;
    bool m_started = false;
};
