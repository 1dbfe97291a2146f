// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "common/UpdateServer.h"
#include "core/app/ProgramState.h"
#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateFiles.h"
#include "screens/app/FormMain.h"
#include "screens/app/UpdateProgress.h"
#include "screens/common/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Triggers the menu's update command in a real main window against a local update server, then
// checks what the user is told, whether the program ends and whether the new executable is left in
// the program folder. publish puts the executable and its signed manifest on the server and
// returns the source for the window; the data rows vary one condition around it. init builds a
// started program in folders of its own for each test. The last test holds the download midway to
// read the progress dialog and cancel it.
class TestUpdateCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void updateCommandTellsTheOutcome_data();
    void updateCommandTellsTheOutcome();
    void progressShowsBytesAndCancels();

private:
    // The release on the server, its manifest signed by the test's key, and the source that
    // reaches it from a program of version 1.0.
    UpdateSource publish(UpdateServer &server, const QByteArray &executable,
                         const QVersionNumber &version, bool stall = false) const
    {
        // Only the executable can be stalled; the manifest is always served at once, so a stalled
        // update still gets as far as the download.
        server.answer(u"/900/quorvel"_s, {200, executable, stall});
        // The manifest describes the very bytes served above and is signed with the secret half of
        // the key whose public half goes into the source.
        server.answer(
            u"/900/quorvel.manifest"_s,
            {200, ReleaseManifest::describe(executable, version).signedText(m_key.secretKey)});
        UpdateSource source{server.url(u"/900/quorvel"_s), m_key.publicKey};
        // The version offers are measured against: 1.1 is an update, 0.9 is not.
        source.runningVersion = QVersionNumber(1, 0);
        return source;
    }

    QString newPath() const
    {
        // Folder and name are joined without a separator, so ProgramFolder has to end with one.
        return m_state->folders.ProgramFolder + UpdateFiles::executableFileName(u"new"_s);
    }

    ReleaseSignature::KeyPair m_key;
    std::unique_ptr<TestProgram> m_test;
    // Borrowed from m_test and valid only as long as it; init sets it again for each test.
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormMain> m_window;
    QByteArray m_program;
    QString m_savedCurrent;
};

void TestUpdateCommand::initTestCase()
{
    m_key = ReleaseSignature::generateKeyPair();
    m_program = QByteArray(2000000, 'q');
}

void TestUpdateCommand::init()
{
    m_test = std::make_unique<TestProgram>();
    m_state = m_test->state.get();
    QVERIFY(QDir().mkpath(m_test->dir.filePath(u"home"_s)));
    QVERIFY(QDir().mkpath(m_test->dir.filePath(u"cwd"_s)));
    m_savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_test->dir.filePath(u"cwd"_s));
    m_state->backupRoot = m_test->dir.filePath(u"home"_s) + u'/';
    // The program's own executable is in place before the window starts, as in an installed copy.
    QVERIFY(UpdateFiles::writeExecutable(
        m_state->folders.ProgramFolder + UpdateFiles::executableFileName(u"Quorvel"_s), m_program));
    m_window = std::make_unique<FormMain>(*m_state);
    QVERIFY(m_window->startUp());
}

void TestUpdateCommand::cleanup()
{
    // The window goes first because it was built on the state that m_test owns.
    m_window.reset();
    m_test.reset();
    QDir::setCurrent(m_savedCurrent);
}

void TestUpdateCommand::updateCommandTellsTheOutcome_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("error");
    // True both for a program that ends and for a new executable left in place: the test expects
    // the two together.
    QTest::addColumn<bool>("ended");

    QTest::newRow("signed new version")
        << u"signed"_s << u"تم بنجاح تحميل التحديث برجاء اعادة تشغيل نسختك"_s << false << true;
    // The caption, then why: here the server had no manifest.
    QTest::newRow("unsigned") << u"unsigned"_s
                              << u"فشلت المحاولة\nرد خادم التحديث بخطأ (رقم \u2066404\u2069)"_s
                              << true << false;
    QTest::newRow("not newer than the running version")
        << u"older"_s << u"لا توجد على خادم التحديث نسخة أحدث من نسختك \u20661.0\u2069"_s << false
        << false;
    QTest::newRow("earlier download cannot be removed")
        << u"stuck"_s << u"برجاء  اعادة تشغيل جهاز الكمبيوتر وحاول مرة اخري"_s << false << false;
    QTest::newRow("plain HTTP to another machine")
        << u"insecure"_s << u"لا يمكن التحديث من هذه النسخة"_s << true << false;
    QTest::newRow("installed from a package")
        << u"packaged"_s << u"هذه النسخة مثبتة من حزمة النظام"_s << false << false;
}

void TestUpdateCommand::updateCommandTellsTheOutcome()
{
    QFETCH(QString, case_);
    QFETCH(QString, message);
    QFETCH(bool, error);
    QFETCH(bool, ended);

    const QByteArray newVersion(1950000, 'n');
    UpdateServer server;
    // Version 0.9 is correctly signed, so that row is turned down for its age alone.
    UpdateSource source = publish(
        server, newVersion, case_ == u"older"_s ? QVersionNumber(0, 9) : QVersionNumber(1, 1));
    // Takes the place of the signed manifest that publish has just set for this path.
    if (case_ == u"unsigned"_s)
        server.answer(u"/900/quorvel.manifest"_s, {404});
    if (case_ == u"insecure"_s)
        source.url = QUrl(u"http://update.example.com/900/quorvel"_s);
    // Makes a folder with something in it where the download should go, so it cannot be removed
    // the way an earlier file would be.
    if (case_ == u"stuck"_s)
        QVERIFY(QDir().mkpath(newPath() + u"/inside"_s));
    m_state->PackagedInstallation = case_ == u"packaged"_s;
    m_window->setUpdateSource(source);

    QSignalSpy programEnded(m_window.get(), &FormMain::programEnded);
    MessageBox::Recorder messages;
    // Returns only when the command has run to its end, so the checks below need no waiting.
    m_window->command(u"mnuUpdateyourversion"_s)->trigger();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].startsWith(message), qPrintable(messages.texts[0]));
    QCOMPARE(messages.icons[0] == MessageBox::Icon::Error, error);
    if (case_ == u"packaged"_s || case_ == u"older"_s)
        QCOMPARE(messages.icons[0], MessageBox::Icon::Information);
    QCOMPARE(programEnded.size(), ended ? 1 : 0);
    // Asks for a file, not mere existence, because the "stuck" row leaves a folder of this name.
    QCOMPARE(QFileInfo(newPath()).isFile(), ended);
    // The executable is fetched only when a signed manifest offers a newer release.
    const bool downloaded = case_ == u"signed"_s;
    QCOMPARE(server.requests(u"/900/quorvel"_s), downloaded ? 1 : 0);
    // Ending after the download makes no backup.
    QVERIFY(!QFileInfo::exists(m_test->dir.filePath(u"home/Quorvel_backup"_s)));
}

void TestUpdateCommand::progressShowsBytesAndCancels()
{
    UpdateServer server;
    // The stalled answer keeps the download at 1,000,000 of 2,000,000 bytes, which leaves time to
    // see that label and press Cancel.
    m_window->setUpdateSource(
        publish(server, QByteArray(2000000, 'n'), QVersionNumber(1, 1), true));

    QString shown;
    QTimer watch;
    watch.setInterval(10);
    // The trigger below does not return while the dialog is open, so this timer does the user's
    // part from within the dialog's event loop. It does nothing until the dialog shows the halfway
    // count.
    connect(&watch, &QTimer::timeout, this, [&shown] {
        auto *progress = qobject_cast<UpdateProgress *>(QApplication::activeModalWidget());
        if (!progress || !progress->labelText().contains(u"1,000,000 من 2,000,000"_s))
            return;
        // Copied before the click, since cancelling ends the dialog.
        shown = progress->labelText();
        QTest::mouseClick(progress->findChild<QPushButton *>(u"CmdCancel"_s), Qt::LeftButton);
    });
    watch.start();
    QSignalSpy programEnded(m_window.get(), &FormMain::programEnded);
    MessageBox::Recorder messages;
    m_window->command(u"mnuUpdateyourversion"_s)->trigger();
    watch.stop();
    server.release();

    // If the dialog was never caught at the halfway count, the text is empty and fails here.
    QVERIFY2(shown.contains(u"بايت"_s), qPrintable(shown));
    // Cancelling is silent: no message, no end of the program and no partial file left behind.
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(programEnded.size(), 0);
    QVERIFY(!QFileInfo::exists(newPath()));
    // One request shows that the download had really begun before it was cancelled.
    QCOMPARE(server.requests(u"/900/quorvel"_s), 1);
}

QTEST_MAIN(TestUpdateCommand)
#include "tst_updatecommand.moc"
