// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/BackupFixture.h"
#include "common/ModalScript.h"
#include "common/SmallClinic.h"
#include "core/app/BackupList.h"
#include "core/app/BackupRestore.h"
#include "core/app/ProgramRestart.h"
#include "core/app/ProgramState.h"
#include "core/app/SingleCopyLock.h"
#include "screens/app/BackupListModel.h"
#include "screens/app/FormMain.h"
#include "screens/app/FormRestore.h"
#include "screens/common/DailyBackup.h"
#include "screens/common/MessageBox.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BackupFixture;

namespace {

// Wraps text in the Unicode left-to-right isolate and its closing mark, which keep dates, numbers
// and file names in reading order inside Arabic text. The marks are invisible but are part of the
// string, so an expected message has to carry them around each value to match.
QString isolated(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

// Looks the grid up by object name and gives null when no such child exists. The tests use the
// result unchecked, so renaming the grid would crash them rather than fail a check.
QTableView *gridOf(QWidget *screen)
{
    return screen->findChild<QTableView *>(u"GridBackups"_s);
}

} // namespace

// Runs restores against real files in a temporary tree. A test plants current data and backups,
// snapshots both as maps of path to bytes with filesUnder(), drives FormRestore by key presses,
// then compares the folders with the snapshots. The recorders stand in for the user and the
// restart: one supplies the answers and keeps the message texts, the other keeps the starts. Both,
// and the modal script, must exist before the screen opens.
class TestFormRestore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modelShowsEachBackupInItsRow();
    void restoreFromTheMenuKeepsTheCurrentDataAndStartsAgain();
    void failedCopyOfTheCurrentDataChangesNothing();
    void questionsDecide_data();
    void questionsDecide();
    void keyboardAloneAndNames();
    void startUpCompletesAnInterruptedRestore();

private:
    // The current data: the small clinic, a template, an archive.
    void plantCurrentData();
    // A backup at the tree's hour folder (yyMMdd.HH), different from the current data in every
    // file; damaged when its patient file is cut inside a record.
    QString plantBackup(const QString &hour, bool damaged);
    // Has no slash at the end, whereas tree() and the path returned by plantBackup() do, so what
    // is appended here begins with one.
    QString filesFolder() const { return m_program + u"/Files"_s; }
    QString tree() const { return m_root->filePath(u"home/Quorvel_backup/"_s); }

    // Deletes its folder from disk when the next init() replaces it or the test object goes.
    // Declared first, it is destroyed last, after the clock and the state that work on it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<ProgramState> m_state;
    QString m_program;
    // The working folder belongs to the whole process, so the old one is kept here for cleanup()
    // to put back.
    QString m_savedCurrent;
};

// Qt Test calls this before each test function and again before each data row, so no row sees
// files or tables left by another.
void TestFormRestore::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_program = m_root->filePath(u"Clinic"_s);
    QVERIFY(QDir().mkpath(m_program + u"/Files/DBI"_s));
    QVERIFY(QDir().mkpath(m_root->filePath(u"home"_s)));
    QVERIFY(QDir().mkpath(m_root->filePath(u"cwd"_s)));
    // No "Scripts" folder in the working folder.
    m_savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_root->filePath(u"cwd"_s));
    // Folder names expected below come from this fixed moment: 14:05 on 2024-03-15 gives 240315.14
    // for the daily backup and 240315.140500 for the copy taken before a restore.
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    m_state = std::make_unique<ProgramState>(m_program, u"Quorvel"_s, *m_clock);
    m_state->backupRoot = m_root->filePath(u"home"_s) + u'/';
}

// Runs after each test and each data row. The working folder lies inside the temporary tree, and
// some systems refuse to delete a folder that is a process's current one, so it is left before the
// tree is removed.
void TestFormRestore::cleanup()
{
    QDir::setCurrent(m_savedCurrent);
}

// A failed QVERIFY returns from this helper only; the calling test goes on, though it is already
// marked as failed.
void TestFormRestore::plantCurrentData()
{
    QVERIFY(PlantSmallClinic(*m_state, {{"PANADOL", "ADOL"}, {"AUGMENTIN", "HIBIOTIC"}}));
    QVERIFY(writeFile(filesFolder() + u"/PreSaved/flu.rosh"_s, QByteArray(2174, 'f')));
    // plantBackup() writes no archive, so after restoring such a backup this file has to be gone.
    // That shows the folder is replaced, not merged.
    QVERIFY(writeFile(filesFolder() + u"/DBI/Archive/2023.vorq"_s, "archive"));
}

// For "240314.09" the copy goes to Daily/240314/240314.09/Clinic/, the first six characters naming
// the day. QVERIFY cannot be used here, because it returns without a value and this method returns
// a path.
QString TestFormRestore::plantBackup(const QString &hour, bool damaged)
{
    const QString copy = tree() + u"Daily/"_s + hour.left(6) + u'/' + hour + u"/Clinic/"_s;
    const QString data = copy + u"Files/DBI/"_s;
    writeFile(
        data + u"Presc.vorq"_s,
        prescriptions(4, {{1, dayNumber(QDate(2024, 3, 1))}, {2, dayNumber(QDate(2024, 3, 9))}}));
    // The three added bytes leave a partial record at the end: 3 records of 786 bytes make 2358,
    // and the damaged file has 2361. questionsDecide() expects these same numbers in the warning.
    writeFile(data + u"pat.vorq"_s,
              people(PatientLength, 3, {1, 2, 3}) + (damaged ? "cut" : QByteArray()));
    writeFile(data + u"doctor.vorq"_s, people(DoctorLength, 2, {2}));
    writeFile(copy + u"Files/PreSaved/cold.rosh"_s, QByteArray(2174, 'c'));
    return copy;
}

void TestFormRestore::modelShowsEachBackupInItsRow()
{
    Backup::Entry daily;
    daily.moment = QDateTime(QDate(2024, 3, 15), QTime(14, 0));
    daily.contents = {4017, 9500, 30, QDate(2024, 3, 14)};
    // Its contents stay at their defaults, which the model shows as three zeros and a text for no
    // last prescription. Its time is shown with seconds, while a daily backup shows the hour
    // alone.
    Backup::Entry before;
    before.kind = Backup::Entry::Kind::BeforeRestore;
    before.moment = QDateTime(QDate(2024, 3, 15), QTime(9, 7, 3));
    Backup::Entry damaged = daily;
    damaged.damage = {u"سبب أول"_s, u"سبب ثان"_s};
    Backup::Entry empty = daily;
    // This flag, not the empty contents, is what blanks the four counting columns: the entry
    // `before` also has default contents and still shows zeros.
    empty.noData = true;
    empty.contents = {};
    empty.damage = {u"لا يوجد فيها مجلد البيانات"_s};

    BackupListModel model;
    // Attached before the first setEntries(), so it checks the model's signals and indexes during
    // each change and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEntries({daily, before, damaged, empty});
    const auto row = [&model](int r) {
        QStringList cells;
        for (int k = 0; k < BackupListModel::ColumnCount; ++k)
            cells << model.index(r, k).data().toString();
        return cells;
    };
    QCOMPARE(row(0),
             (QStringList{u"2024-03-15"_s, u"14"_s, u"يومية"_s, u"4017"_s, u"9500"_s, u"30"_s,
                          u"2024-03-14"_s, u"سليمة"_s}));
    QCOMPARE(row(1),
             (QStringList{u"2024-03-15"_s, u"09:07:03"_s, u"قبل استرجاع"_s, u"0"_s, u"0"_s, u"0"_s,
                          u"لا توجد"_s, u"سليمة"_s}));
    QCOMPARE(row(2).last(), u"تالفة: سبب أول؛ سبب ثان"_s);
    QCOMPARE(model.index(2, BackupListModel::State).data(Qt::ToolTipRole).toString(),
             row(2).last());
    // Without a data folder nothing is counted, not even a zero.
    QCOMPARE(row(3).mid(BackupListModel::Prescriptions, 4), QStringList(4, QString()));
    QCOMPARE(model.entryAt(1)->moment, before.moment);
    // Four entries occupy rows 0 to 3, so row 4 is the first one past the end and must give null.
    QCOMPARE(model.entryAt(4), nullptr);

    QStringList captions;
    for (int k = 0; k < BackupListModel::ColumnCount; ++k)
        captions << model.headerData(k, Qt::Horizontal).toString();
    QCOMPARE(captions,
             (QStringList{u"اليوم"_s, u"الساعة"_s, u"النوع"_s, u"الروشتات"_s, u"المرضى"_s,
                          u"الأطباء"_s, u"آخر روشتة"_s, u"الحالة"_s}));

    // Emptying a filled model takes a different path from filling an empty one, and the tester is
    // still watching.
    model.setEntries({});
    QCOMPARE(model.rowCount(), 0);
}

void TestFormRestore::restoreFromTheMenuKeepsTheCurrentDataAndStartsAgain()
{
    // The backup chosen is this very hour's, taken earlier in it; an older one is listed below.
    plantCurrentData();
    Kolvo::DailyBackup(*m_state, nullptr);
    const QString chosen = tree() + u"Daily/240315/240315.14/Clinic/Files"_s;
    // Taken before the data is changed below, since this is the state the restore must bring back.
    const QMap<QString, QByteArray> backupFiles = filesUnder(chosen);
    QVERIFY(backupFiles.contains(u"PreSaved/flu.rosh"_s));
    plantBackup(u"240314.09"_s, false);
    // The data changes after the backup.
    m_state->PatientTable[3].Name.setText(u"Sara Fathy"_s);
    m_state->PatientTable[3].Mobile.setText(u"01033333333"_s);
    QVERIFY(SaveAllPatients(m_state->PatientTable));
    // One file is removed and another added, so the restore has to bring back the first and drop
    // the second. With patient 3 added above, the current data holds three patients and the backup
    // two, which tells them apart in the question and in the list.
    QVERIFY(QFile::remove(filesFolder() + u"/PreSaved/flu.rosh"_s));
    QVERIFY(writeFile(filesFolder() + u"/PreSaved/cold.rosh"_s, "cold"));

    FormMain window(*m_state);
    MessageBox::Recorder messages;
    QVERIFY(window.startUp());
    // As the start-up leaves it (it creates the record files it lacks).
    const QMap<QString, QByteArray> currentFiles = filesUnder(filesFolder());
    QVERIFY(currentFiles != backupFiles);
    // One answer is enough for two messages: the first is a question, the second only a notice,
    // which is recorded too.
    messages.answers = {true};
    ProgramRestart::Recorder restart;
    bool lockFree = false;
    // Runs at the moment of the restart, the only point where the order can be seen. Were the lock
    // let go after the start, the successor's attempt would fail and lockFree stay false.
    restart.atStart = [&] {
        // The program just started takes the lock at once, as a start that follows no update step
        // does: this copy has let it go.
        SingleCopyLock successor(
            SingleCopyLock::lockPath(m_state->folders.ProgramFolder, u"Quorvel"_s), {});
        lockFree = successor.take(0, {}).state == SingleCopyLock::State::Locked;
    };
    // A spy counts only what is emitted after it is built, so it comes before the menu command.
    QSignalSpy ended(&window, &FormMain::programEnded);
    ModalScript script;
    // Row 0 is the newest backup, that of 240315.14, with 240314.09 below it. Return on the grid
    // is enough to choose it.
    script.then<FormRestore>([](FormRestore *screen) {
        QTableView *grid = gridOf(screen);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->currentIndex().row(), 0);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    // Does not return until the restore screen has closed, so the checks below see the finished
    // result.
    window.command(u"mnuRestoreBackup"_s)->trigger();
    // The checks inside the script would simply not run if the screen never opened; this catches
    // that case.
    QVERIFY2(script.finished(), qPrintable(messages.texts.join(u'\n')));

    // Asked once, naming the backup by its day, its hour and what it holds.
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY2(messages.texts[0].contains(
                 u"ليوم %1 الساعة %2"_s.arg(isolated(u"2024-03-15"_s), isolated(u"14"_s))),
             qPrintable(messages.texts[0]));
    QVERIFY2(messages.texts[0].contains(u"فيها %1 روشتة و%2 مريض و%3 طبيب"_s.arg(
                 isolated(u"0"_s), isolated(u"2"_s), isolated(u"1"_s))),
             qPrintable(messages.texts[0]));
    QVERIFY(messages.icons[1] == MessageBox::Icon::Information);

    // The current data first, byte for byte, beside the backups and not over this hour's.
    QCOMPARE(filesUnder(tree() + u"BeforeRestore/240315.140500/Clinic/Files"_s), currentFiles);
    QVERIFY(QFileInfo::exists(tree() + u"BeforeRestore/240315.140500/Clinic.summary"_s));
    QCOMPARE(filesUnder(chosen), backupFiles);
    // Then the backup's data in place, byte for byte, nothing of the old left.
    QCOMPARE(filesUnder(filesFolder()), backupFiles);
    QVERIFY(!QFileInfo::exists(Restore::StagingFolder(m_state->folders.ProgramFolder)));
    // And the same program started again, after this one let go of its lock; this one ends.
    QCOMPARE(restart.starts.size(), 1);
    QCOMPARE(restart.starts[0].program, QCoreApplication::applicationFilePath());
    // The first argument is the program's own path, which is passed separately, so it is dropped
    // here.
    QCOMPARE(restart.starts[0].arguments, QCoreApplication::arguments().mid(1));
    QVERIFY(lockFree);
    QCOMPARE(ended.size(), 1);
    // The copy taken before the restore is in the list, to undo it.
    const QList<Backup::Entry> listed = Backup::ListBackups(*m_state);
    // The two daily backups and the new copy. The copy, at 14:05:00, comes before the daily one of
    // hour 14, and its three patients show that it holds the data as it was just before the
    // restore.
    QCOMPARE(listed.size(), 3);
    QVERIFY(listed[0].kind == Backup::Entry::Kind::BeforeRestore);
    QVERIFY(listed[0].fromSummary);
    QCOMPARE(listed[0].contents.patients, 3);
}

void TestFormRestore::failedCopyOfTheCurrentDataChangesNothing()
{
    plantCurrentData();
    const QString backup = plantBackup(u"240314.09"_s, false);
    const QMap<QString, QByteArray> currentFiles = filesUnder(filesFolder());
    const QMap<QString, QByteArray> backupFiles = filesUnder(backup + u"Files"_s);
    // A file where the folder of the copies taken before a restore goes.
    QVERIFY(writeFile(tree() + u"BeforeRestore"_s, "not a folder"));

    MessageBox::Recorder messages;
    // The user agrees, so what stops the restore is the failed copy and not a refusal.
    messages.answers = {true};
    ProgramRestart::Recorder restart;
    // Counts calls of the function given to Run() for letting go of the lock. It must stay at zero
    // here, because this program goes on running.
    int released = 0;
    ModalScript script;
    script.then<FormRestore>([](FormRestore *screen) {
        // The key press returns only after the question, the failed copy and the error message
        // have been dealt with, so the next check sees the screen as the failure left it.
        QTest::keyClick(gridOf(screen), Qt::Key_Return);
        // Still open after the refusal; Escape closes it.
        QVERIFY(screen->isVisible());
        QTest::keyClick(gridOf(screen), Qt::Key_Escape);
    });
    QVERIFY(!FormRestore::Run(*m_state, nullptr, [&released] { ++released; }));
    QVERIFY(script.finished());

    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(messages.icons[1] == MessageBox::Icon::Error);
    QVERIFY2(messages.texts[1].startsWith(
                 u"لم يتم الاسترجاع: تعذر حفظ نسخة احتياطية من البيانات الحالية قبله\n"_s),
             qPrintable(messages.texts[1]));
    QVERIFY(messages.texts[1].contains(u"السبب: "_s));
    QVERIFY(messages.texts[1].endsWith(u"لم يتغير شيء في بيانات البرنامج."_s));
    QCOMPARE(filesUnder(filesFolder()), currentFiles);
    QCOMPARE(filesUnder(backup + u"Files"_s), backupFiles);
    QVERIFY(!QFileInfo::exists(Restore::StagingFolder(m_state->folders.ProgramFolder)));
    QCOMPARE(restart.starts.size(), 0);
    QCOMPARE(released, 0);
}

// Answers are used in order. A damaged backup gets a second question only after a first Yes, so
// "damaged, no" expects one question and "damaged, yes then no" two.
void TestFormRestore::questionsDecide_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("restored");

    QTest::newRow("sound, yes") << false << QList<bool>{true} << 1 << true;
    QTest::newRow("sound, no") << false << QList<bool>{false} << 1 << false;
    QTest::newRow("damaged, no") << true << QList<bool>{false} << 1 << false;
    QTest::newRow("damaged, yes then no") << true << QList<bool>{true, false} << 2 << false;
    QTest::newRow("damaged, yes twice") << true << QList<bool>{true, true} << 2 << true;
}

void TestFormRestore::questionsDecide()
{
    QFETCH(bool, damaged);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, restored);
    plantCurrentData();
    const QString backup = plantBackup(u"240314.09"_s, damaged);
    const QMap<QString, QByteArray> currentFiles = filesUnder(filesFolder());
    const QMap<QString, QByteArray> backupFiles = filesUnder(backup + u"Files"_s);

    MessageBox::Recorder messages;
    messages.answers = answers;
    ProgramRestart::Recorder restart;
    int released = 0;
    ModalScript script;
    script.then<FormRestore>([](FormRestore *screen) {
        QTest::keyClick(gridOf(screen), Qt::Key_Return);
        // A restore closes the screen by itself. After a refusal it stays open, and without Escape
        // Run() would not return.
        if (screen->isVisible())
            QTest::keyClick(gridOf(screen), Qt::Key_Escape);
    });
    QCOMPARE(FormRestore::Run(*m_state, nullptr, [&released] { ++released; }), restored);
    QVERIFY(script.finished());

    // The questions, then the news of a restore.
    QCOMPARE(messages.texts.size(), questions + (restored ? 1 : 0));
    // Two questions occur only in the damaged rows whose first answer is Yes; the second one gives
    // the reason for the damage.
    if (questions == 2) {
        const QString why
            = u"حجم %1 هو %2 بايت، وليس عددا صحيحا من سجلات طول كل منها %3 بايت"_s.arg(
                isolated(u"pat.vorq"_s), isolated(u"2361"_s), isolated(u"786"_s));
        QVERIFY2(messages.texts[1].startsWith(u"هذه النسخة تالفة:\n"_s + why),
                 qPrintable(messages.texts[1]));
    }
    QCOMPARE(filesUnder(filesFolder()), restored ? backupFiles : currentFiles);
    // Nothing is copied before the last answer.
    QCOMPARE(QFileInfo::exists(tree() + u"BeforeRestore"_s), restored);
    // Letting go of the lock and starting again go together: both happen once after a restore and
    // not at all after a refusal.
    QCOMPARE(restart.starts.size(), restored ? 1 : 0);
    QCOMPARE(released, restored ? 1 : 0);
}

void TestFormRestore::keyboardAloneAndNames()
{
    plantCurrentData();
    plantBackup(u"240315.11"_s, false);
    plantBackup(u"240314.09"_s, true);
    // Shown directly instead of through Run(), so control comes back at once and keys can be sent
    // from here without a script.
    FormRestore screen(*m_state);
    screen.show();
    screen.activateWindow();
    // A widget has keyboard focus only in an active window, so the focus checks below depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(screen.objectName(), u"FormRestore"_s);
    QCOMPARE(screen.windowTitle(), u"استرجاع نسخة احتياطية"_s);
    QCOMPARE(screen.layoutDirection(), Qt::RightToLeft);
    QTableView *grid = gridOf(&screen);
    QCOMPARE(grid->accessibleName(), u"النسخ الاحتياطية"_s);
    auto *restoreButton = screen.findChild<QWidget *>(u"cmdRestore"_s);
    auto *closeButton = screen.findChild<QWidget *>(u"cmdClose"_s);
    QCOMPARE(restoreButton->accessibleName(), u"استرجاع"_s);
    QCOMPARE(closeButton->accessibleName(), u"إغلاق"_s);
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex().row(), 0);

    MessageBox::Recorder messages; // every question answered No
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
    // This is the keypad's Enter, a different key code from Return, and both must ask about the
    // current row.
    QTest::keyClick(grid, Qt::Key_Enter);
    QTest::keyClick(grid, Qt::Key_Up);
    // Tab has to leave the grid for the button and not move to the next cell, or the keyboard
    // alone could not reach the button.
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(restoreButton->hasFocus());
    QTest::keyClick(restoreButton, Qt::Key_Return);
    // One message for each attempt. Row 1 is the damaged backup, but No to its first question ends
    // the matter before the second.
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(
        messages.texts[0].contains(isolated(u"2024-03-14"_s) + u" الساعة "_s + isolated(u"09"_s)));
    QVERIFY(
        messages.texts[1].contains(isolated(u"2024-03-15"_s) + u" الساعة "_s + isolated(u"11"_s)));

    // The button has no use for Escape, so the key passes up to the dialog, which closes as
    // rejected.
    QTest::keyClick(restoreButton, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QVERIFY(!screen.restored());
}

void TestFormRestore::startUpCompletesAnInterruptedRestore()
{
    plantCurrentData();
    const QString backup = plantBackup(u"240314.09"_s, false);
    const QMap<QString, QByteArray> backupFiles = filesUnder(backup + u"Files"_s);
    // Stopped with the old data set aside and the new not yet in place: no Files at all.
    QVERIFY(
        !Restore::ReplaceFiles(m_state->folders.ProgramFolder, backup, {}, [](Restore::Step step) {
            return step != Restore::Step::OldFilesAside;
        }));
    QVERIFY(!QFileInfo::exists(filesFolder()));

    FormMain window(*m_state);
    MessageBox::Recorder messages;
    // No answers are supplied, since the start-up finishes the restore without asking and only
    // tells the user afterwards.
    QVERIFY2(window.startUp(), qPrintable(messages.texts.join(u'\n')));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].startsWith(u"توقف استرجاع نسخة احتياطية قبل اكتماله"_s));
    // The backup's files, and only the empty ones the start-up creates for the stores it lacks.
    QMap<QString, QByteArray> expected = backupFiles;
    // plantBackup() writes neither of these files, so they are expected on top of the backup's
    // own, both empty.
    expected.insert(u"DBI/PI.PCL"_s, {});
    expected.insert(u"DBI/Remede.vorq"_s, {});
    QCOMPARE(filesUnder(filesFolder()), expected);
    // The stores loaded are the restored ones.
    QVERIFY(m_state->PatientTable[3].Mobile.isEmpty() == false);
    // The planted doctor file lists only record 2 as used, so record 1 is the first free one. This
    // shows the tables were loaded after the files were put in place, not before.
    QCOMPARE(m_state->DoctorTable.firstFree(), 1);
}

// Supplies main() with the application object that widgets need. The moc file is included at the
// end because a class with Q_OBJECT defined in a .cpp file needs its generated code compiled after
// it.
QTEST_MAIN(TestFormRestore)
#include "tst_formrestore.moc"
