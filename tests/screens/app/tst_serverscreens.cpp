// SPDX-License-Identifier: LicenseRef-Proprietary
// The program's screens on a clinic's server of the test's own: the start-up that cannot reach
// it, the start-up on it, the control panel's choice of it, and another PC's save seen on an
// open prescription screen.
#include "common/FolderTree.h"
#include "common/SmallClinic.h"
#include "common/ThrowawayServer.h"
#include "core/app/BackupTree.h"
#include "core/app/FolderCopy.h"
#include "core/app/ProgramState.h"
#include "core/prescription/PrescriptionCommands.h"
#include "core/server/ServerSession.h"
#include "core/server/ServerTransfer.h"
#include "screens/app/FormMain.h"
#include "screens/app/FormSettinngs.h"
#include "screens/common/MessageBox.h"
#include "screens/prescription/FormWritePresc.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Runs the real screens against a throwaway PostgreSQL server that is filled once with a small
// clinic. initTestCase pushes the planted records to it and keeps the connection values in
// m_clinic; init gives each test a fresh temporary root and working folder. A test that starts the
// main window first writes its values to the ini file through settingsText and writeSettings, so
// that startUp reads them from there, while the two-PC test hands them to its sessions directly.
// The database outlives the single test, so a record that one test adds is still there for the
// next.
QString settingsText(const ServerSettings &server)
{
    // The last three values go in with one arg call, so a "%4" inside a database name stays as
    // typed instead of being taken for the user's place. A plain %2 writes the port without digit
    // grouping: 65000, not 65,000.
    return u"ServerHost=%1\r\nServerPort=%2\r\nServerDatabase=%3\r\nServerUser=%4\r\n"
           "ServerSslMode=%5\r\n"_s.arg(server.host)
               .arg(server.port)
               .arg(server.database, server.user, server.sslMode);
}
} // namespace

class TestServerScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<ThrowawayServer> m_server;
    // Shared by the tests after initTestCase has set it; a test that needs other values changes a
    // copy.
    ServerSettings m_clinic;
    // Replaced by every init, which deletes the previous test's folder with all that was written
    // in it.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_program;
    QString m_savedCurrent;
    // A fixed time makes the names built from it predictable: the pulled copy in startsOnTheServer
    // is looked for under 20240315-140500.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(14, 5))};

    // Each call gives one PC's state with a program folder of its own. Two calls with different
    // folders stand for two PCs that share nothing but the server.
    std::unique_ptr<ProgramState> makeState(const QString &program)
    {
        // For m_program the folder is there already from init. mkpath accepts that and changes
        // nothing, so a folder listing taken before this call still holds after it.
        QDir().mkpath(program + u"/Files/DBI"_s);
        auto state = std::make_unique<ProgramState>(program, u"Quorvel"_s, m_clock);
        // Backups go under the test's own root and vanish with it. The folder itself is not
        // created here, or the before-and-after listing of the unreachable server test would
        // differ.
        state->backupRoot = m_root->filePath(u"home"_s) + u'/';
        return state;
    }

    // Has to run before startUp. It replaces the whole file, so the ini then holds the five server
    // keys and nothing else.
    void writeSettings(const ServerSettings &server)
    {
        QFile file(m_program + u"/Quorvel.ini"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settingsText(server).toUtf8());
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ThrowawayServer>();
        // A skip in initTestCase skips every test of the class, so a machine without PostgreSQL
        // reports them as skipped, not failed.
        if (!m_server->failure().isEmpty())
            QSKIP(qPrintable(u"no PostgreSQL server for the test: "_s + m_server->failure()));
        QVERIFY(m_server->createDatabase(u"clinic"_s));
        m_clinic = m_server->settings(u"clinic"_s);
        // Needed only until the push: the tests read these records from the server, so the folder
        // may go when this function returns.
        QTemporaryDir folder;
        ProgramState source(folder.filePath(u"Clinic"_s), u"Quorvel"_s, m_clock);
        QDir().mkpath(folder.filePath(u"Clinic/Files/DBI"_s));
        // The second pair becomes drug 2, whose trade name "Adol" startsOnTheServer reads back
        // from the server.
        QVERIFY(PlantSmallClinic(source, {{"Panadol", "Adol"}, {"Adol", "Panadol"}}));
        ServerLink link;
        QVERIFY(link.open(m_clinic));
        QVERIFY(ServerTransfer::Push(link, source.folders.ProgramFolder));
    }

    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        m_program = m_root->filePath(u"Clinic"_s);
        QVERIFY(QDir().mkpath(m_program + u"/Files/DBI"_s));
        // The working folder lies inside m_root but outside the program folder, so a file written
        // by a relative path still shows in the listing of the root.
        QVERIFY(QDir().mkpath(m_root->filePath(u"cwd"_s)));
        m_savedCurrent = QDir::currentPath();
        QDir::setCurrent(m_root->filePath(u"cwd"_s));
    }
    // Qt Test calls this after a failed test too, so the process does not stay in a folder that
    // the next init deletes.
    void cleanup() { QDir::setCurrent(m_savedCurrent); }

    // A server that cannot be reached is named with the reason; "try again" tries again, "end"
    // ends the program, and nothing was created or written in the program folder meanwhile.
    void unreachableServerAsksAndEndsWithoutWriting()
    {
        ServerSettings nowhere = m_clinic;
        // Any port but the test server's own will do: if that one is 65000, 65001 is taken. This
        // is why the message check further down accepts either number.
        nowhere.port = m_server->port() == 65000 ? 65001 : 65000;
        writeSettings(nowhere);
        // Taken after the ini file is written, so that the file counts as part of the starting
        // state.
        const QStringList before = folderTree(m_root->path());
        auto state = makeState(m_program);
        {
            // The inner block destroys the window before the second listing, so whatever its
            // closing might write would be caught as well.
            FormMain window(*state);
            MessageBox::Recorder messages;
            // The first answer asks for another try and the second ends the program, which makes
            // two failed attempts and so two messages.
            messages.answers = {true, false};
            QVERIFY(!window.startUp());
            QCOMPARE(messages.texts.size(), 2);
            for (const QString &text : messages.texts) {
                QVERIFY2(text.contains(u"لا يمكن العمل على خادم بيانات العيادة"_s),
                         qPrintable(text));
                QVERIFY2(text.contains(u"65000"_s) || text.contains(u"65001"_s), qPrintable(text));
            }
        }
        QCOMPARE(folderTree(m_root->path()), before);
        // The failed start has not switched the table over to the server.
        QVERIFY(state->PrescriptionTable.onFile());
    }

    // On the server the tables hold the clinic's records, the title names the server, and no
    // record file appears in the PC's own folder.
    void startsOnTheServer()
    {
        writeSettings(m_clinic);
        auto state = makeState(m_program);
        FormMain window(*state);
        MessageBox::Recorder messages;
        QVERIFY(window.startUp());
        QCOMPARE(messages.texts, QStringList());
        QVERIFY(!state->PatientTable.onFile());
        QCOMPARE(state->PatientTable[1].Name.text(), u"Mona Adel"_s);
        QCOMPARE(state->Drugs[2].TradeName.text(), u"Adol"_s);
        QVERIFY(window.windowTitle().contains(u"127.0.0.1:%1/clinic"_s.arg(m_server->port())));
        // Checked before the window closes, so it speaks for the start-up alone.
        QCOMPARE(QDir(state->folders.DataFolder).entryList(QDir::Files), QStringList());

        // The close-time backup holds the server's data, pulled beside this hour's copy.
        window.show();
        // Closing runs the backup. The recorder is still in place, so a complaint from it would
        // show in the next check.
        QVERIFY(window.close());
        QCOMPARE(messages.texts, QStringList());
        const QString pulled = Backup::ProgramFolderCopy(*state).copyFolder()
            + u"/Server/20240315-140500/Files/DBI/"_s;
        // Opening the pulled file as an ordinary store shows that it can be read back as a record
        // file, not merely that it exists.
        PatientStore patients(pulled + u"pat.vorq"_s, MaxPatients);
        QVERIFY(patients.loadAll());
        QCOMPARE(patients[1].Name.text(), u"Mona Adel"_s);
        QVERIFY(QFileInfo::exists(pulled + u"Presc.vorq"_s));
    }

    // The control panel keeps the server in Quorvel.ini, refuses values that could add options to
    // the connection, and is used from the keyboard alone: every field and button is reached by
    // Tab and named for the screen reader.
    void controlPanelKeepsTheServer()
    {
        auto state = makeState(m_program);
        // No ini file has been written in this test, so load has to succeed without one.
        QVERIFY(state->Settings.load());
        FormSettinngs panel(*state);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *host = panel.findChild<QLineEdit *>(u"TxtServerHost"_s);
        auto *port = panel.findChild<QSpinBox *>(u"TxtServerPort"_s);
        auto *database = panel.findChild<QLineEdit *>(u"TxtServerDatabase"_s);
        auto *user = panel.findChild<QLineEdit *>(u"TxtServerUser"_s);
        auto *ssl = panel.findChild<QComboBox *>(u"CmbServerSslMode"_s);
        auto *save = panel.findChild<QPushButton *>(u"BtnServerSave"_s);
        auto *tryIt = panel.findChild<QPushButton *>(u"BtnServerTry"_s);
        QVERIFY(host && port && database && user && ssl && save && tryIt);
        // The expected Tab order. Each step checks the focus on one entry and then presses Tab to
        // reach the next.
        const QList<QWidget *> chain = {host, port, database, user, ssl, save, tryIt};
        host->setFocus();
        for (qsizetype i = 0; i < chain.size(); ++i) {
            // A button may go by its own text and needs no separate accessible name.
            QVERIFY2(!chain[i]->accessibleName().isEmpty()
                         || !qobject_cast<QPushButton *>(chain[i])->text().isEmpty(),
                     qPrintable(chain[i]->objectName()));
            QWidget *focused = QApplication::focusWidget();
            // The focus may sit on an inner part of a composite widget such as the spin box; that
            // counts as being on the field.
            QVERIFY2(focused == chain[i] || chain[i]->isAncestorOf(focused),
                     qPrintable(u"step %1 wants %2, focus on %3"_s.arg(i).arg(
                         chain[i]->objectName(),
                         focused ? focused->objectName() + u" "_s
                                 + QString::fromLatin1(focused->metaObject()->className())
                                 : u"nothing"_s)));
            if (i + 1 < chain.size())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }

        // Typed and left with Escape, the panel keeps nothing.
        QTest::keyClicks(host, u"typed-then-left"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!panel.isVisible());
        QVERIFY(!QFile::exists(m_program + u"/Quorvel.ini"_s));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // It is the same panel object shown again, so the field is emptied before anything new is
        // typed into it.
        host->clear();

        MessageBox::Recorder messages;
        // In a PostgreSQL connection string a space ends one value and starts the next option, so
        // this host would bring its own sslmode along.
        QTest::keyClicks(host, u"clinic-server sslmode=disable"_s);
        QTest::keyClicks(database, u"clinic"_s);
        QTest::keyClicks(user, u"reception"_s);
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Space);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].contains(u"اسم الخادم غير صالح"_s),
                 qPrintable(messages.texts[0]));
        QVERIFY(!QFile::exists(m_program + u"/Quorvel.ini"_s));

        // Only the host is typed again; the database and user still hold what was entered before
        // the refusal.
        host->clear();
        QTest::keyClicks(host, u"clinic-server"_s);
        ssl->setCurrentText(u"require"_s);
        QTest::keyClick(save, Qt::Key_Space);
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY2(messages.texts[1].contains(u"التشغيل التالي"_s), qPrintable(messages.texts[1]));
        // A separate ProgramSettings reads the file anew, so the values come from the disk and not
        // from the panel's memory.
        ProgramSettings kept(m_program + u"/Quorvel.ini"_s);
        QVERIFY(kept.load());
        const ServerSettings read = ServerSettings::Read(kept);
        QCOMPARE(read.host, u"clinic-server"_s);
        QCOMPARE(read.database, u"clinic"_s);
        QCOMPARE(read.user, u"reception"_s);
        QCOMPARE(read.sslMode, u"require"_s);
        // The port was never typed: 5432 is what the panel offers by itself.
        QCOMPARE(read.port, 5432);
    }

    // Another PC saves the prescription open on this PC's screen: the screen shows it by itself.
    // This PC's own change made over the old copy is refused with the other PC named.
    void anotherComputersSaveReachesTheOpenScreen()
    {
        auto reception = makeState(m_root->filePath(u"Reception"_s));
        // Declared after the state it refers to, so it is destroyed before it. The session is
        // started before the stores are loaded, here and on the doctor's PC.
        ServerSession receptionSession(*reception);
        QVERIFY(receptionSession.start(m_clinic));
        QVERIFY(reception->loadStores());
        int n = 0;
        QVERIFY(PrescriptionCommands::NewPrescription(reception->PrescriptionTable,
                                                      u"01011111111"_s, u"01222222222"_s,
                                                      m_clock.now(), &n)
                    .isDone());

        // This PC loads its stores after the prescription was made, so number n is already among
        // them when the screen opens it.
        auto doctor = makeState(m_root->filePath(u"Doctor"_s));
        ServerSession doctorSession(*doctor);
        QVERIFY(doctorSession.start(m_clinic));
        QVERIFY(doctor->loadStores());
        FormWritePresc screen(*doctor);
        screen.show();
        screen.SHOW_PRRR(n);
        auto *clinicalCase = screen.findChild<QLineEdit *>(u"TttClinicalCase"_s);
        QVERIFY(clinicalCase);
        QCOMPARE(clinicalCase->text(), QString());

        QVERIFY(PrescriptionCommands::SetClinicalCase(reception->PrescriptionTable, n, u"Otitis"_s)
                    .isDone());
        // Runs the event loop for up to ten seconds until the text arrives. Nothing here asks the
        // screen to refresh.
        QTRY_COMPARE_WITH_TIMEOUT(clinicalCase->text(), u"Otitis"_s, 10000);

        // The reception's next change over a copy the doctor has since changed is refused.
        QVERIFY(
            PrescriptionCommands::SetClinicalCase(doctor->PrescriptionTable, n, u"Flu"_s).isDone());
        // The test gives the event loop no turn after the doctor's save, so the reception still
        // works from the copy that says "Otitis".
        const CommandResult lost
            = PrescriptionCommands::SetPayment(reception->PrescriptionTable, n, u"150"_s, u"150"_s);
        QVERIFY(lost.status.isChangedElsewhere());
        MessageBox::Recorder messages;
        MessageBox::showSaveFailure(&screen, lost.status);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts[0].contains(u"سبقك جهاز آخر"_s));
        // Both PCs of the test run on one machine, so the other PC's name is this computer's.
        QVERIFY(messages.texts[0].contains(ServerLink::ThisComputer()));
        // The refusal also brought the newer record in: the reception's table now shows the
        // doctor's "Flu".
        QCOMPARE(reception->PrescriptionTable[n].ClinicalCase.text(), u"Flu"_s);
    }
};

QTEST_MAIN(TestServerScreens)
#include "tst_serverscreens.moc"
