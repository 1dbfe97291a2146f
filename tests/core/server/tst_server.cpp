// SPDX-License-Identifier: LicenseRef-Proprietary
// The clinic's data on a real PostgreSQL server of the test's own: moving a folder there and back
// byte for byte, two PCs saving the same records, hearing each other, and the server failing.
#include "common/FileBytes.h"
#include "common/SmallClinic.h"
#include "common/TestProgram.h"
#include "common/ThrowawayServer.h"
#include "core/common/Files.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/prescription/LabCaptions.h"
#include "core/prescription/PrescriptionCommands.h"
#include "core/prescription/Templates.h"
#include "core/server/ServerSession.h"
#include "core/server/ServerTransfer.h"
#include "core/store/ModPresc.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// Every file under folder/Files, by its name there, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QString top = QDir(folder).filePath(u"Files"_s);
    QDirIterator it(top, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(top).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

// One PC of the clinic: its own program folder, working on the server.
struct Computer
{
    explicit Computer(const ServerSettings &settings)
    {
        session = std::make_unique<ServerSession>(*program.state);
        started = session->start(settings);
        if (started)
            started = program.state->loadStores();
    }
    ProgramState &state() { return *program.state; }

    TestProgram program;
    std::unique_ptr<ServerSession> session;
    IoStatus started;
};

constexpr char Mona[] = "01011111111";
constexpr char Hany[] = "01222222222";

} // namespace

class TestServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<ThrowawayServer> m_server;
    int m_databases = 0;
    std::optional<QString> m_pushedClinic;

    // A new empty database on the server.
    ServerSettings freshDatabase()
    {
        const QString name = u"clinic%1"_s.arg(++m_databases);
        QString why;
        if (!m_server->createDatabase(name, &why))
            qFatal("createdb: %s", qPrintable(why));
        return m_server->settings(name);
    }

    // A database holding the small clinic (two patients, a doctor, three drugs), copied from one
    // pushed once: the server copies a database far faster than a push fills one.
    ServerSettings clinicDatabase()
    {
        if (!m_pushedClinic) {
            const ServerSettings settings = freshDatabase();
            TestProgram folder;
            if (!PlantSmallClinic(*folder.state,
                                  {{"Panadol", "Adol"}, {"Adol", "Panadol"}, {"Augmentin", ""}}))
                qFatal("the small clinic was not written");
            ServerLink link;
            if (!link.open(settings)
                || !ServerTransfer::Push(link, folder.state->folders.ProgramFolder))
                qFatal("the small clinic was not pushed");
            m_pushedClinic = settings.database;
        }
        const QString name = u"clinic%1"_s.arg(++m_databases);
        QString why;
        if (!m_server->createDatabase(name, &why, *m_pushedClinic))
            qFatal("createdb: %s", qPrintable(why));
        return m_server->settings(name);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ThrowawayServer>();
        if (!m_server->failure().isEmpty())
            QSKIP(qPrintable(u"no PostgreSQL server for the test: "_s + m_server->failure()));
    }

    // A full-size folder with every oddity a clinic's files have: a record file cut in the middle
    // of a record, one longer than its records, reserved bytes anywhere, text files, templates and
    // an archive. Pushed and pulled back, every file is the same, byte for byte.
    void pushThenPullIsByteForByte()
    {
        TestProgram source;
        const QString data = source.state->folders.DataFolder;
        writeFileBytes(data + u"Remede.vorq"_s,
                       randomBytes(qsizetype(MaxDrugs) * DrugRecord::Length + 1000, 1));
        writeFileBytes(data + u"Presc.vorq"_s,
                       randomBytes(3 * PrescriptionRecord::Length + 700, 2));
        writeFileBytes(data + u"pat.vorq"_s,
                       randomBytes(qsizetype(MaxPatients) * PatientRecord::Length, 3));
        writeFileBytes(data + u"doctor.vorq"_s, randomBytes(7 * DoctorRecord::Length, 4));
        writeFileBytes(data + u"Diseases.vorq"_s, "Flu\r\nOtitis media\r\n");
        writeFileBytes(data + u"PI.PCL"_s, randomBytes(238, 5));
        QVERIFY(QDir().mkpath(data + u"Archive"_s));
        writeFileBytes(data + u"Archive/Presc-20230101-20231231.vorq"_s,
                       randomBytes(2 * PrescriptionRecord::Length, 6));
        QVERIFY(QDir().mkpath(source.state->folders.PreSaved));
        writeFileBytes(source.state->folders.PreSaved + u"Flu.tmp"_s, randomBytes(2174, 7));

        ServerLink link;
        QVERIFY(link.open(freshDatabase()));
        ServerTransfer::Counts pushed;
        const IoStatus push
            = ServerTransfer::Push(link, source.state->folders.ProgramFolder, &pushed);
        QVERIFY2(push, qPrintable(push.reason()));
        QCOMPARE(pushed.files, 8);

        QTemporaryDir target;
        ServerTransfer::Counts pulled;
        const IoStatus pull = ServerTransfer::Pull(link, target.path(), &pulled);
        QVERIFY2(pull, qPrintable(pull.reason()));
        QCOMPARE(pulled.files, 8);
        QCOMPARE(pulled.bytes, pushed.bytes);
        const QMap<QString, QByteArray> before = filesUnder(source.state->folders.ProgramFolder);
        const QMap<QString, QByteArray> after = filesUnder(target.path());
        QCOMPARE(after.keys(), before.keys());
        for (const QString &name : before.keys())
            QVERIFY2(after.value(name) == before.value(name), qPrintable(name));

        // A pull never writes over a folder that holds files.
        QTemporaryDir again;
        QVERIFY(ServerTransfer::Pull(link, target.path()).ok() == false);
        QCOMPARE(filesUnder(target.path()), after);
        Q_UNUSED(again);
    }

    // The same changes made on the server and on the files end in the same files: the server is
    // a place for the bytes, not another format.
    void serverSavesPullAsTheFilesWouldBe()
    {
        TestProgram onFiles;
        QVERIFY(PlantSmallClinic(*onFiles.state,
                                 {{"Panadol", "Adol"}, {"Adol", "Panadol"}, {"Augmentin", ""}}));
        const ServerSettings settings = freshDatabase();
        {
            ServerLink link;
            QVERIFY(link.open(settings));
            QVERIFY(ServerTransfer::Push(link, onFiles.state->folders.ProgramFolder));
        }
        Computer pc(settings);
        QVERIFY2(pc.started, qPrintable(pc.started.reason()));
        QVERIFY(onFiles.state->loadStores());
        for (ProgramState *state : {onFiles.state.get(), &pc.state()}) {
            int n = 0;
            QVERIFY(PrescriptionCommands::NewPrescription(
                        state->PrescriptionTable, QString::fromLatin1(Mona),
                        QString::fromLatin1(Hany), QDateTime(QDate(2024, 3, 15), QTime(9, 0)), &n)
                        .isDone());
            QCOMPARE(n, 1);
            QVERIFY(PrescriptionCommands::AddDrug(state->PrescriptionTable, state->Drugs, 1, 3,
                                                  u"1 x 3"_s)
                        .isDone());
            state->PatientTable[40].Name.setText(u"Sara Omar"_s);
            QVERIFY(SavePatient(state->PatientTable, 40));
            // The shared files, each through the place the state works on.
            SharedFiles &files = *state->Files;
            PageLayoutValues layout = state->PageLayout;
            layout.PageWidth = 148;
            QVERIFY(SavePageLayout(state->folders.dataFile(PageLayoutFileName), layout, files));
            QVERIFY(Templates::Save(state->TemplateBuffer, state->PrescriptionTable[1],
                                    state->folders.PreSaved, u"Flu"_s, files));
            LabCaptions captions(state->folders.dataFile(u"capto.vorq"_s), files);
            QVERIFY(captions.load());
            QVERIFY(captions.rename(0, u"HbA1c"_s));
            QVERIFY(files.replace(state->folders.dataFile(u"Diseases.vorq"_s),
                                  Kolvo::LinesBytes({u"Otitis media"_s, u"Flu"_s})));
            QCOMPARE(Templates::List(state->folders.PreSaved, files), QStringList{u"Flu.rosh"_s});
            PrescriptionRecord buffer{};
            PrescriptionRecord loaded{};
            QVERIFY(Templates::Load(buffer, loaded, state->folders.PreSaved, u"Flu.rosh"_s, files));
            QCOMPARE(loaded.DrugNo[1].value(), 3);
        }
        QVERIFY(!pc.state().Files->exists(onFiles.state->folders.dataFile(u"Diseases.vorq"_s)));
        QTemporaryDir target;
        QVERIFY(ServerTransfer::Pull(pc.session->link(), target.path()));
        const QMap<QString, QByteArray> files = filesUnder(onFiles.state->folders.ProgramFolder);
        const QMap<QString, QByteArray> pulled = filesUnder(target.path());
        QCOMPARE(pulled.keys(), files.keys());
        for (const QString &name : files.keys())
            QVERIFY2(pulled.value(name) == files.value(name), qPrintable(name));
        // Nothing of it went to the server PC's own folder.
        QCOMPARE(filesUnder(pc.state().folders.ProgramFolder).keys(), QStringList());
    }

    void pushRefusalsLeaveTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("a link in the data folder") << u"link"_s;
        QTest::newRow("a database that holds tables") << u"tables"_s;
        QTest::newRow("a database already pushed") << u"pushed"_s;
    }
    void pushRefusalsLeaveTheDatabaseAsItWas()
    {
        QFETCH(QString, why);
        TestProgram folder;
        QVERIFY(PlantSmallClinic(*folder.state, {{"Panadol", ""}}));
        const ServerSettings settings = freshDatabase();
        ServerLink link;
        QVERIFY(link.open(settings));
        QString expected;
        if (why == u"link") {
            QTemporaryDir outside;
            writeFileBytes(outside.filePath(u"secret.txt"_s), "not the clinic's");
            QVERIFY(QFile::link(outside.filePath(u"secret.txt"_s),
                                folder.state->folders.DataFolder + u"Notes.txt"_s));
            expected = u"رابط"_s;
            const IoStatus push = ServerTransfer::Push(link, folder.state->folders.ProgramFolder);
            QVERIFY(!push);
            QVERIFY2(push.reason().contains(expected), qPrintable(push.reason()));
            QCOMPARE(link.content(nullptr), ServerLink::Content::Empty);
            return;
        }
        if (why == u"tables")
            QVERIFY(m_server->psql(settings.database, u"CREATE TABLE invoices (id int)"_s));
        else
            QVERIFY(ServerTransfer::Push(link, folder.state->folders.ProgramFolder));
        QString before;
        QVERIFY(m_server->psql(settings.database,
                               u"SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"_s,
                               &before));
        const IoStatus push = ServerTransfer::Push(link, folder.state->folders.ProgramFolder);
        QVERIFY(!push);
        QVERIFY2(push.reason().contains(u"ليست فارغة"_s), qPrintable(push.reason()));
        QString after;
        QVERIFY(m_server->psql(settings.database,
                               u"SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"_s,
                               &after));
        QCOMPARE(after, before);
    }

    // Every way a start on the server fails names the server and the reason, and leaves the
    // tables on their files with nothing written anywhere.
    void startFailuresAreNamed_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password") << u"password"_s << u"password authentication failed"_s;
        QTest::newRow("no server on the port") << u"port"_s << u"تعذر الاتصال"_s;
        QTest::newRow("no such database") << u"database"_s << u"does not exist"_s;
        QTest::newRow("another program's database") << u"other"_s << u"ليست قاعدة بيانات عيادة"_s;
        QTest::newRow("an empty database") << u"empty"_s << u"quorvel-data push"_s;
        QTest::newRow("a host that would add options") << u"host"_s << u"اسم الخادم غير صالح"_s;
    }
    void startFailuresAreNamed()
    {
        QFETCH(QString, case_);
        QFETCH(QString, expected);
        ServerSettings settings = freshDatabase();
        QTemporaryDir passwords;
        const QByteArray keptPassFile = qgetenv("PGPASSFILE");
        if (case_ == u"password") {
            const QString file = passwords.filePath(u"pgpass"_s);
            writeFileBytes(
                file,
                u"*:%1:*:%2:not-the-password\n"_s.arg(settings.port).arg(settings.user).toUtf8());
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            qputenv("PGPASSFILE", QFile::encodeName(file));
        } else if (case_ == u"port") {
            settings.port = m_server->port() == 65000 ? 65001 : 65000;
        } else if (case_ == u"database") {
            settings.database = u"nowhere"_s;
        } else if (case_ == u"other") {
            QVERIFY(m_server->psql(settings.database, u"CREATE TABLE invoices (id int)"_s));
        } else if (case_ == u"host") {
            settings.host = u"127.0.0.1 sslmode=disable"_s;
        }
        TestProgram pc;
        ServerSession session(*pc.state);
        const IoStatus started = session.start(settings);
        qputenv("PGPASSFILE", keptPassFile);
        QVERIFY(!started);
        QVERIFY2(started.reason().contains(expected), qPrintable(started.reason()));
        QVERIFY(pc.state->PrescriptionTable.onFile());
        QVERIFY(pc.state->PatientTable.onFile());
        QVERIFY(!session.isStarted());
        QCOMPARE(QDir(pc.state->folders.DataFolder).entryList(QDir::Files), QStringList());
    }

    // Two PCs change the same record, one after the other without hearing each other: the
    // second save is refused, names the first PC, and its table shows that PC's copy; made again,
    // the change goes in. New Script on both takes two different records.
    void twoComputersNeverOverwriteEachOther_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("case, then case") << u"case"_s << u"case"_s;
        QTest::newRow("freeze, then dose") << u"freeze"_s << u"dose"_s;
        QTest::newRow("dose, then freeze") << u"dose"_s << u"freeze"_s;
        QTest::newRow("payment, then case") << u"payment"_s << u"case"_s;
    }
    void twoComputersNeverOverwriteEachOther()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const ServerSettings settings = clinicDatabase();
        Computer reception(settings);
        QVERIFY2(reception.started, qPrintable(reception.started.reason()));
        int n = 0;
        QVERIFY(PrescriptionCommands::NewPrescription(
                    reception.state().PrescriptionTable, QString::fromLatin1(Mona),
                    QString::fromLatin1(Hany), QDateTime(QDate(2024, 3, 15), QTime(9, 0)), &n)
                    .isDone());
        QVERIFY(PrescriptionCommands::AddDrug(reception.state().PrescriptionTable,
                                              reception.state().Drugs, n, 1, u"1 x 3"_s)
                    .isDone());
        // The doctor's PC reads it now; from here on neither hears the other (no event loop).
        Computer doctor(settings);
        QVERIFY2(doctor.started, qPrintable(doctor.started.reason()));

        const auto change = [n](Computer &pc, const QString &what) {
            PrescriptionStore &table = pc.state().PrescriptionTable;
            if (what == u"case")
                return PrescriptionCommands::SetClinicalCase(
                    table, n, u"Otitis %1"_s.arg(pc.program.dir.path()));
            if (what == u"dose")
                return PrescriptionCommands::SetDose(table, pc.state().Drugs, n, 1, u"2 x 2"_s);
            if (what == u"payment")
                return PrescriptionCommands::SetPayment(table, n, u"150"_s, u"100"_s);
            return PrescriptionCommands::Freeze(table, n);
        };
        const CommandResult won = change(reception, first);
        QVERIFY(won.isDone());
        const QByteArray winner
            = QByteArray(reinterpret_cast<const char *>(&reception.state().PrescriptionTable[n]),
                         PrescriptionRecord::Length);
        const CommandResult lost = change(doctor, second);
        QCOMPARE(lost.outcome, CommandResult::Outcome::SaveFailed);
        QVERIFY(lost.status.isChangedElsewhere());
        QVERIFY2(lost.status.reason().contains(ServerLink::ThisComputer()),
                 qPrintable(lost.status.reason()));
        // The loser's table shows the winner's prescription, the mark of a freeze included.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&doctor.state().PrescriptionTable[n]),
                            PrescriptionRecord::Length),
                 winner);
        // Made again over it, the change goes in, unless the winner froze the prescription.
        const CommandResult again = change(doctor, second);
        if (first == u"freeze") {
            QCOMPARE(again.outcome, CommandResult::Outcome::Refused);
        } else {
            QVERIFY(again.isDone());
        }
        // What the server holds is what the last successful save wrote.
        Computer third(settings);
        QVERIFY(third.started);
        const PrescriptionStore &last = first == u"freeze" ? reception.state().PrescriptionTable
                                                           : doctor.state().PrescriptionTable;
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&third.state().PrescriptionTable[n]),
                            PrescriptionRecord::Length),
                 QByteArray(reinterpret_cast<const char *>(&last[n]), PrescriptionRecord::Length));
    }

    void newScriptOnTwoComputersTakesTwoRecords()
    {
        const ServerSettings settings = clinicDatabase();
        Computer reception(settings);
        Computer doctor(settings);
        QVERIFY(reception.started && doctor.started);
        int a = 0;
        int b = 0;
        const QDateTime now(QDate(2024, 3, 15), QTime(9, 0));
        QVERIFY(PrescriptionCommands::NewPrescription(reception.state().PrescriptionTable,
                                                      QString::fromLatin1(Mona),
                                                      QString::fromLatin1(Hany), now, &a)
                    .isDone());
        QVERIFY(PrescriptionCommands::NewPrescription(doctor.state().PrescriptionTable,
                                                      u"01022222222"_s, QString::fromLatin1(Hany),
                                                      now, &b)
                    .isDone());
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        QCOMPARE(doctor.state().PrescriptionTable[1].PatientMobile.text(),
                 QString::fromLatin1(Mona));
        Computer third(settings);
        QCOMPARE(third.state().PrescriptionTable[1].PatientMobile.text(),
                 QString::fromLatin1(Mona));
        QCOMPARE(third.state().PrescriptionTable[2].PatientMobile.text(), u"01022222222"_s);
    }

    // A save on one PC reaches the other's table through the server's notification, with no
    // read by the other, and the other is told which record changed.
    void othersSavesArriveByThemselves()
    {
        const ServerSettings settings = clinicDatabase();
        Computer reception(settings);
        Computer doctor(settings);
        QVERIFY(reception.started && doctor.started);
        QSignalSpy heard(doctor.session.get(), &ServerSession::recordChanged);
        reception.state().PatientTable[2].Name.setText(u"Ali Hassan Mahmoud"_s);
        QVERIFY(SavePatient(reception.state().PatientTable, 2));
        QTRY_COMPARE_WITH_TIMEOUT(doctor.state().PatientTable[2].Name.text(),
                                  u"Ali Hassan Mahmoud"_s, 10000);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.at(0).at(0).toString(), u"DBI/pat.vorq"_s);
        QCOMPARE(heard.at(0).at(1).toInt(), 2);
        // The doctor's next save of that record is no conflict: its table holds the newest copy.
        doctor.state().PatientTable[2].Address.setText(u"Tanta"_s);
        QVERIFY(SavePatient(doctor.state().PatientTable, 2));
    }

    // A shared file two PCs read and both change: the second save is refused and names the
    // first PC; read again, the file saves. A template saved under a name never read replaces
    // the template of that name, as it does on files.
    void sharedFilesNeverOverwriteAnotherComputersSave()
    {
        const ServerSettings settings = clinicDatabase();
        Computer reception(settings);
        Computer doctor(settings);
        QVERIFY(reception.started && doctor.started);
        const QString cases = reception.state().folders.dataFile(u"Diseases.vorq"_s);
        const QString casesThere = doctor.state().folders.dataFile(u"Diseases.vorq"_s);
        QVERIFY(reception.state().Files->replace(cases, Kolvo::LinesBytes({u"Flu"_s})));
        IoStatus read;
        QVERIFY(reception.state().Files->read(cases, 1000, &read));
        QVERIFY(doctor.state().Files->read(casesThere, 1000, &read));
        QVERIFY(
            reception.state().Files->replace(cases, Kolvo::LinesBytes({u"Flu"_s, u"Otitis"_s})));
        const IoStatus lost
            = doctor.state().Files->replace(casesThere, Kolvo::LinesBytes({u"Flu"_s, u"Asthma"_s}));
        QVERIFY(!lost);
        QVERIFY(lost.isChangedElsewhere());
        QVERIFY2(lost.reason().contains(ServerLink::ThisComputer()), qPrintable(lost.reason()));
        const std::optional<QByteArray> now = doctor.state().Files->read(casesThere, 1000, &read);
        QCOMPARE(Kolvo::SplitLines(*now), (QStringList{u"Flu"_s, u"Otitis"_s}));
        QVERIFY(doctor.state().Files->replace(
            casesThere, Kolvo::LinesBytes({u"Flu"_s, u"Otitis"_s, u"Asthma"_s})));

        const QString folder = reception.state().folders.PreSaved;
        PrescriptionRecord record{};
        record.ClinicalCase.setText(u"first"_s);
        QVERIFY(Templates::Save(reception.state().TemplateBuffer, record, folder, u"Cold"_s,
                                *reception.state().Files));
        record.ClinicalCase.setText(u"second"_s);
        QVERIFY(Templates::Save(doctor.state().TemplateBuffer, record,
                                doctor.state().folders.PreSaved, u"Cold"_s, *doctor.state().Files));
        PrescriptionRecord buffer{};
        PrescriptionRecord loaded{};
        QVERIFY(Templates::Load(buffer, loaded, folder, u"Cold.rosh"_s, *reception.state().Files));
        QCOMPARE(loaded.ClinicalCase.text(), u"second"_s);
    }

    // A PC keeps a copy of the records it read, saved and heard; its next start reads only the
    // records changed since, and ends with the same tables as a start that reads everything. A
    // copy cut short, or left by a run that did not end, is not trusted.
    void aLaterStartReadsOnlyTheChanges_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::newRow("whole") << u"whole"_s;
        QTest::newRow("records cut short") << u"cut"_s;
        QTest::newRow("left by a run that did not end") << u"unfinished"_s;
        QTest::newRow("left by a run that never read its tables") << u"unread"_s;
    }
    void aLaterStartReadsOnlyTheChanges()
    {
        QFETCH(QString, copy);
        const ServerSettings settings = clinicDatabase();
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"Reception"_s);
        QVERIFY(QDir().mkpath(folder + u"/Files/DBI"_s));
        const auto startAt = [&](ProgramState &state, ServerSession &session) {
            QVERIFY(session.start(settings));
            QVERIFY(state.loadStores());
        };
        Computer doctor(settings);
        QVERIFY(doctor.started);
        QMap<QString, QByteArray> versionsAtStart;
        {
            ProgramState state(folder, u"Quorvel"_s, doctor.program.clock);
            auto session = std::make_unique<ServerSession>(state);
            startAt(state, *session);
            QDirIterator it(folder + u"/ServerCopy"_s, {u"*.versions"_s}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                versionsAtStart.insert(path, fileBytes(path));
            }
            QCOMPARE(versionsAtStart.size(), 4);
            state.PatientTable[5].Name.setText(u"Saved by the reception"_s);
            state.PatientTable[5].Mobile.setText(u"01055555555"_s);
            QVERIFY(SavePatient(state.PatientTable, 5));
            // The doctor's save while the reception runs, never heard by it (no event loop).
            doctor.state().Drugs[1].TradeName.setText(u"Panadol Extra"_s);
            QVERIFY(SaveDrug(doctor.state().Drugs, 1));
        }
        // A run that did not end leaves the records it wrote, the versions of its start and no
        // word that the copy is whole.
        if (copy == u"unfinished") {
            for (auto it = versionsAtStart.cbegin(); it != versionsAtStart.cend(); ++it)
                writeFileBytes(it.key(), it.value());
        }
        // And one after the reception ended.
        doctor.state().DoctorTable[1].Name.setText(u"Hany Adel"_s);
        QVERIFY(SaveDoctor(doctor.state().DoctorTable, 1));
        const QDir copies(folder + u"/ServerCopy"_s);
        const QStringList ids = copies.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(ids.size(), 1);
        const QString copyFolder = copies.filePath(ids.first()) + u'/';
        QVERIFY(QFileInfo::exists(copyFolder + u"complete-through"_s));
        if (copy == u"unfinished")
            QVERIFY(QFile::remove(copyFolder + u"complete-through"_s));
        if (copy == u"cut")
            writeFileBytes(copyFolder + u"pat.vorq"_s, QByteArray(100, 'x'));
        // A run that reaches the server and ends before its tables are read (its start failed
        // further on) knows nothing of the doctor's save above, and must not vouch for the copy.
        if (copy == u"unread") {
            ProgramState idle(folder, u"Quorvel"_s, doctor.program.clock);
            ServerSession session(idle);
            QVERIFY(session.start(settings));
        }

        ProgramState again(folder, u"Quorvel"_s, doctor.program.clock);
        ServerSession session(again);
        startAt(again, session);
        Computer fresh(settings);
        QVERIFY(fresh.started);
        const auto same = [](const auto &a, const auto &b) {
            return std::memcmp(&a[1], &b[1], std::size_t(a.capacity()) * sizeof(a[1])) == 0;
        };
        QVERIFY(same(again.Drugs, fresh.state().Drugs));
        QVERIFY(same(again.PrescriptionTable, fresh.state().PrescriptionTable));
        QVERIFY(same(again.PatientTable, fresh.state().PatientTable));
        QVERIFY(same(again.DoctorTable, fresh.state().DoctorTable));
        QCOMPARE(again.Drugs[1].TradeName.text(), u"Panadol Extra"_s);
        QCOMPARE(again.DoctorTable[1].Name.text(), u"Hany Adel"_s);
        QCOMPARE(again.PatientTable[5].Name.text(), u"Saved by the reception"_s);
        // Its saves go on from the versions it read: no conflict with itself.
        again.PatientTable[5].Address.setText(u"Tanta"_s);
        QVERIFY(SavePatient(again.PatientTable, 5));
    }

    // A catalogue import on a server PC replaces the catalogue there, in one go, and touches no
    // file of the PC; one drug another PC saved meanwhile refuses the whole import.
    void catalogueImportReplacesTheServersCatalogue()
    {
        const ServerSettings settings = clinicDatabase();
        Computer pc(settings);
        Computer other(settings);
        QVERIFY(pc.started && other.started);
        DrugStore next = pc.state().Drugs;
        next[1].TradeName.setText(u"Panadol Advance"_s);
        next[4].TradeName.setText(u"Brufen"_s);
        const CatalogueReplacement replaced
            = ReplaceDrugCatalogue(pc.state().Drugs, std::move(next),
                                   QDateTime(QDate(2024, 3, 15), QTime(9, 0)), QString());
        QVERIFY2(replaced.status, qPrintable(replaced.status.reason()));
        QCOMPARE(pc.state().Drugs[4].TradeName.text(), u"Brufen"_s);
        QCOMPARE(QDir(pc.state().folders.DataFolder).entryList(QDir::Files), QStringList());
        Computer fresh(settings);
        QCOMPARE(fresh.state().Drugs[1].TradeName.text(), u"Panadol Advance"_s);
        QCOMPARE(fresh.state().Drugs[4].TradeName.text(), u"Brufen"_s);

        // The other PC never heard of it (no event loop): its import is refused whole.
        DrugStore stale = other.state().Drugs;
        stale[5].TradeName.setText(u"Cataflam"_s);
        const CatalogueReplacement refused
            = ReplaceDrugCatalogue(other.state().Drugs, std::move(stale),
                                   QDateTime(QDate(2024, 3, 15), QTime(9, 5)), QString());
        QVERIFY(refused.status.isChangedElsewhere());
        Computer after(settings);
        QCOMPARE(after.state().Drugs[5].TradeName.text(), QString());
        QCOMPARE(after.state().Drugs[4].TradeName.text(), u"Brufen"_s);
    }

    // The server gone in the middle of the work: the save is reported failed, the change stays in
    // memory, and the server holds the record as it was.
    void serverGoneDuringASave()
    {
        const ServerSettings settings = clinicDatabase();
        Computer pc(settings);
        QVERIFY(pc.started);
        int n = 0;
        QVERIFY(PrescriptionCommands::NewPrescription(
                    pc.state().PrescriptionTable, QString::fromLatin1(Mona),
                    QString::fromLatin1(Hany), QDateTime(QDate(2024, 3, 15), QTime(9, 0)), &n)
                    .isDone());
        QVERIFY(m_server->halt());
        const CommandResult result
            = PrescriptionCommands::SetClinicalCase(pc.state().PrescriptionTable, n, u"Otitis"_s);
        QVERIFY(m_server->resume());
        QCOMPARE(result.outcome, CommandResult::Outcome::SaveFailed);
        QVERIFY(!result.status.isChangedElsewhere());
        QVERIFY2(result.status.reason().contains(u"لم يحفظ"_s), qPrintable(result.status.reason()));
        QCOMPARE(pc.state().PrescriptionTable[n].ClinicalCase.text(), u"Otitis"_s);
        Computer later(settings);
        QVERIFY2(later.started, qPrintable(later.started.reason()));
        QCOMPARE(later.state().PrescriptionTable[n].ClinicalCase.text(), QString());
        QCOMPARE(later.state().PrescriptionTable[n].PatientMobile.text(),
                 QString::fromLatin1(Mona));
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
