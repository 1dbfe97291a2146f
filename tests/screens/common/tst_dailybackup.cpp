// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "screens/common/DailyBackup.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Checks that no window takes a click while DailyBackup() copies, not even one unrelated to the
// owner passed to it. The same click is made before, during and after the copy, and only the
// middle one must be lost.
class TestDailyBackup : public QObject
{
    Q_OBJECT
private slots:
    void everyWindowWaitsWhileTheCopyRuns();
};

void TestDailyBackup::everyWindowWaitsWhileTheCopyRuns()
{
    TestProgram program;
    ProgramState &state = *program.state;
    state.backupRoot = program.dir.filePath(u"home"_s) + u'/';
    QVERIFY(QDir().mkpath(state.backupRoot));
    for (int i = 0; i < 10; ++i)
        QVERIFY(writeWholeFile(state.folders.dataFile(u"f%1.vorq"_s.arg(i)), "data"));

    QWidget owner;
    owner.show();
    // A screen without a parent window, as the prescription screens are.
    QPushButton save(u"Save"_s);
    save.show();
    QVERIFY(QTest::qWaitForWindowExposed(&save));
    int saves = 0;
    connect(&save, &QPushButton::clicked, this, [&saves] { ++saves; });
    // Sent to the window, not the widget, so that it takes the way of a real click, where a modal
    // dialog can block it.
    const auto clickSave = [&save] {
        QTest::mouseClick(save.windowHandle(), Qt::LeftButton, {}, save.rect().center());
    };
    clickSave();
    QCOMPARE(saves, 1);

    bool progressIsModal = false;
    bool clickedDuringCopy = false;
    // Queued before the copy and run by the first event loop after it, which is the one inside
    // DailyBackup(). clickedDuringCopy proves that it ran; without it an unchanged count would
    // prove nothing.
    QTimer::singleShot(0, this, [&] {
        progressIsModal = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        clickSave();
        clickedDuringCopy = true;
    });
    Kolvo::DailyBackup(state, &owner);
    QVERIFY(clickedDuringCopy);
    QCOMPARE(saves, 1);
    QVERIFY(progressIsModal);
    QCOMPARE(readWholeFile(state.backupRoot
                           + u"Quorvel_backup/Daily/240315/240315.14/Clinic/Files/DBI/f9.vorq"_s),
             QByteArray("data"));

    clickSave();
    QCOMPARE(saves, 2);
}

QTEST_MAIN(TestDailyBackup)
#include "tst_dailybackup.moc"
