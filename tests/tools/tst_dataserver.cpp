// SPDX-License-Identifier: LicenseRef-Proprietary
// quorvel-data push and pull: the server address as typed, and the real executable moving a
// program folder to a throwaway server and back.
#include "DataServer.h"
#include "common/FileBytes.h"
#include "common/ThrowawayServer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks how a typed server address is split into settings, then runs the real quorvel-data
// executable against a temporary PostgreSQL server. The address test is driven by rows and calls
// ParseServerAddress directly. The round trip pushes a small program folder, pulls it into another
// and compares the files' bytes; its steps build on each other, since the refusals need the
// database and the folder filled by the steps before.
class TestDataServer : public QObject
{
    Q_OBJECT

private slots:
    void serverAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("settings"); // host|port|database|user|sslmode, or the refusal
        // The expected column has two forms: a row with bars lists the parsed settings, and one
        // without holds a piece of the refusal's message.
        QTest::newRow("all parts") << u"postgresql://clinic@db.local:6543/quorvel?sslmode=require"_s
                                   << u"db.local|6543|quorvel|clinic|require"_s;
        // Without a port or sslmode in the address, 5432 and prefer are filled in.
        QTest::newRow("default port and sslmode")
            << u"postgres://clinic@10.0.0.5/quorvel"_s << u"10.0.0.5|5432|quorvel|clinic|prefer"_s;
        QTest::newRow("a password")
            << u"postgresql://clinic:secret@db/quorvel"_s << u"no password"_s;
        QTest::newRow("another scheme") << u"mysql://clinic@db/quorvel"_s << u"written"_s;
        // %20 decodes to a space, which would let the database name carry a connection option of
        // its own.
        QTest::newRow("an option in the database")
            << u"postgresql://clinic@db/quorvel%20sslmode=disable"_s << u"غير صالح"_s;
        QTest::newRow("another parameter")
            << u"postgresql://clinic@db/quorvel?host=elsewhere"_s << u"unknown parameter"_s;
        QTest::newRow("an unknown sslmode")
            << u"postgresql://clinic@db/quorvel?sslmode=maybe"_s << u"التشفير"_s;
    }
    void serverAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, settings);
        QString why;
        const std::optional<ServerSettings> parsed = ParseServerAddress(address, &why);
        // The bar decides which form the row has; no refusal text in the table contains one.
        if (!settings.contains(u'|')) {
            QVERIFY(!parsed);
            QVERIFY2(why.contains(settings), qPrintable(why));
            return;
        }
        QVERIFY2(parsed, qPrintable(why));
        QCOMPARE(u"%1|%2|%3|%4|%5"_s.arg(parsed->host)
                     .arg(parsed->port)
                     .arg(parsed->database, parsed->user, parsed->sslMode),
                 settings);
    }

    // The executable pushes a folder and pulls it back byte for byte; a second push into the
    // same database and a pull into a folder that holds files are refused, exit status 2.
    void pushAndPullThroughTheTool()
    {
#ifdef QUORVEL_DATA_TOOL
        ThrowawayServer server;
        // A machine without PostgreSQL skips the test instead of failing it.
        if (!server.failure().isEmpty())
            QSKIP(qPrintable(u"no PostgreSQL server for the test: "_s + server.failure()));
        QVERIFY(server.createDatabase(u"clinic"_s));
        const QString address = u"postgresql://%1@127.0.0.1:%2/clinic?sslmode=disable"_s
                                    .arg(QString::fromLatin1(ThrowawayServer::User))
                                    .arg(server.port());
        QTemporaryDir dir;
        const QString program = dir.filePath(u"Clinic"_s);
        QVERIFY(QDir().mkpath(program + u"/Files/DBI"_s));
        QVERIFY(QDir().mkpath(program + u"/Files/PreSaved"_s));
        // Three whole records and 5 bytes over, with a zero byte inside: neither a length rounded
        // to records nor text handling that stops at a zero would bring this file back whole.
        QByteArray prescriptions(3 * 2174 + 5, 'p');
        prescriptions[100] = '\0';
        writeFileBytes(program + u"/Files/DBI/Presc.vorq"_s, prescriptions);
        writeFileBytes(program + u"/Files/DBI/Diseases.vorq"_s, "Flu\r\n");
        writeFileBytes(program + u"/Files/PreSaved/Cold.rosh"_s, QByteArray(2174, 'c'));

        // Gives the tool's exit status, or -1 when it does not finish within two minutes or
        // crashes, so neither can pass for the expected 0 or 2. The output joins both streams, as
        // results and refusals are looked for in the same text.
        const auto run = [](const QStringList &arguments, QByteArray *output = nullptr) {
            QProcess tool;
            tool.start(QStringLiteral(QUORVEL_DATA_TOOL), arguments);
            if (!tool.waitForFinished(120000))
                return -1;
            if (output)
                *output = tool.readAllStandardOutput() + tool.readAllStandardError();
            return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        };
        QByteArray output;
        QCOMPARE(run({u"push"_s, u"--server"_s, address, u"--program-folder"_s, program}, &output),
                 0);
        // The count is six though only three files were written above; pat.vorq, which the folder
        // lacked, comes back empty from the pull below.
        QVERIFY2(output.contains("pushed 6 files"), output.constData());
        // The database now holds the first push, and a second must not overwrite it.
        QCOMPARE(run({u"push"_s, u"--server"_s, address, u"--program-folder"_s, program}, &output),
                 2);

        const QString pulled = dir.filePath(u"Pulled"_s);
        QCOMPARE(run({u"pull"_s, u"--server"_s, address, pulled}, &output), 0);
        for (const QString &name :
             {u"DBI/Presc.vorq"_s, u"DBI/Diseases.vorq"_s, u"PreSaved/Cold.rosh"_s})
            QVERIFY2(fileBytes(pulled + u"/Files/"_s + name)
                         == fileBytes(program + u"/Files/"_s + name),
                     qPrintable(name));
        // The record files the folder lacked come back empty, as the program would create them.
        QCOMPARE(fileBytes(pulled + u"/Files/DBI/pat.vorq"_s), QByteArray());
        // The folder was filled by the pull just before.
        QCOMPARE(run({u"pull"_s, u"--server"_s, address, pulled}, &output), 2);
        // The folder is still full, which alone gives status 2, so the message has to show that
        // the password in the address was the reason.
        QCOMPARE(run({u"pull"_s, u"--server"_s, u"postgresql://a:b@127.0.0.1/clinic"_s, pulled},
                     &output),
                 2);
        QVERIFY(output.contains("no password"));
#else
        QSKIP("the tool's executable is not known to this build");
#endif
    }
};

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDataServer)
#include "tst_dataserver.moc"
