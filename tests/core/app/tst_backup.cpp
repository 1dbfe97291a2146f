// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileSizeLimit.h"
#include "core/app/BackupTree.h"
#include "core/app/FolderCopy.h"
#include "core/app/ProgramState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Creates the folders above the file and replaces what it held. A failing QVERIFY marks the test
// as failed but returns only from this helper, so the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that is missing or cannot be opened reads as empty, so comparing with non-empty bytes
// also checks that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists files and folders, hidden ones included, as paths relative to root. QDirIterator promises
// no order, so the list is sorted to make two of them comparable.
QStringList treeBelow(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}
} // namespace

// The tests share no state: each builds its folders in a QTemporaryDir of its own, which is
// deleted when the test returns.
class TestBackup : public QObject
{
    Q_OBJECT
private slots:
    void treeIsNamedAfterProgramDayAndHour();
    void copyReplacesFilesAndKeepsTheTree();
    void copyNeverTakesTheTargetIntoItself();
    void catalogueCopiesTheTreeHoldsAreLeftOut();
    void cancelledCopyReportsFalse();
    void fileThatCannotBeCopiedKeepsItsEarlierCopy_data();
    void fileThatCannotBeCopiedKeepsItsEarlierCopy();
};

void TestBackup::treeIsNamedAfterProgramDayAndHour()
{
    QTemporaryDir root;
    FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    // The program's folder is Clinic and its name is X, so the path expected below shows that the
    // tree takes the program's name and not the folder's.
    ProgramState state(root.filePath(u"Clinic"_s), u"X"_s, clock);
    state.backupRoot = root.path() + u'/';
    const QString hour = Backup::PrepareHourFolder(state);
    // 15 March 2024 at 14:05 gives the day folder 240315 and within it 240315.14; the minutes play
    // no part.
    QCOMPARE(hour, root.path() + u"/X_backup/Daily/240315/240315.14/"_s);
    QVERIFY(QFileInfo(hour).isDir());
    QCOMPARE(Backup::TreeFolder(state), root.path() + u"/X_backup/"_s);

    // Later the same hour: the same folder.
    clock.set(QDateTime(QDate(2024, 3, 15), QTime(14, 50)));
    QCOMPARE(Backup::PrepareHourFolder(state), hour);
}

void TestBackup::copyReplacesFilesAndKeepsTheTree()
{
    QTemporaryDir root;
    const QString program = root.filePath(u"Clinic"_s);
    writeFile(program + u"/Files/DBI/pat.vorq"_s, "patients");
    writeFile(program + u"/images/pat/0101/Help.txt"_s, "help");
    writeFile(program + u"/.hidden"_s, "h");
    // An empty folder does not count towards the progress, which expects 3 for the three files.
    QDir().mkpath(program + u"/Files/PreSaved"_s);
    const QString target = root.filePath(u"backup"_s);
    // The old copy is longer than the new content, so overwriting it without cutting it off would
    // leave a tail behind.
    writeFile(target + u"/Clinic/Files/DBI/pat.vorq"_s, "an older and longer content");

    FolderCopy copy(program, target);
    qsizetype lastDone = 0;
    qsizetype lastTotal = 0;
    // Returning true lets the copy go on. The last call must report all files done, so the final
    // values are kept for the checks below.
    QVERIFY(copy.run([&](qsizetype done, qsizetype total) {
        lastDone = done;
        lastTotal = total;
        return true;
    }));
    QCOMPARE(lastDone, 3);
    QCOMPARE(lastTotal, 3);
    QCOMPARE(readFile(target + u"/Clinic/Files/DBI/pat.vorq"_s), QByteArray("patients"));
    QCOMPARE(readFile(target + u"/Clinic/images/pat/0101/Help.txt"_s), QByteArray("help"));
    QCOMPARE(readFile(target + u"/Clinic/.hidden"_s), QByteArray("h"));
}

void TestBackup::copyNeverTakesTheTargetIntoItself()
{
    // A program kept in the folder where the backup tree starts.
    QTemporaryDir root;
    const QString program = root.filePath(u"Clinic"_s);
    writeFile(program + u"/Files/DBI/doctor.vorq"_s, "doctors");
    writeFile(program + u"/X_backup/Daily/old/file"_s, "old backup");
    const QString target = program + u"/X_backup/Daily/240315/240315.14"_s;
    QDir().mkpath(target);
#ifdef Q_OS_UNIX
    // A link to a device would be read forever; links are not followed.
    QVERIFY(QFile::link(u"/dev/zero"_s, program + u"/zero"_s));
    // A link back to the program folder would make a copy that followed it descend without end.
    QVERIFY(QFile::link(program, program + u"/loop"_s));
#endif

    FolderCopy copy(program, target);
    // The exclusion has to be set before run(). It covers the older backups as well as the target,
    // which lies inside the folder being copied.
    copy.exclude(program + u"/X_backup"_s);
    // The skipped links and the excluded folder do not count as failures: the copy still reports
    // success.
    QVERIFY(copy.run());
    QCOMPARE(readFile(target + u"/Clinic/Files/DBI/doctor.vorq"_s), QByteArray("doctors"));
    QVERIFY(!QFileInfo::exists(target + u"/Clinic/X_backup"_s));
    QVERIFY(!QFileInfo::exists(target + u"/Clinic/zero"_s));
}

void TestBackup::catalogueCopiesTheTreeHoldsAreLeftOut()
{
    // Each import's copy of the catalogue (28 MB) is in the tree's Catalogue folder already: copied
    // again into every hour folder, a few imports made each backup 95 MB.
    QTemporaryDir root;
    FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    ProgramState state(root.filePath(u"Clinic"_s), u"Quorvel"_s, clock);
    state.backupRoot = root.path() + u'/';
    const QString data = state.folders.DataFolder;
    // The folder depends on backupRoot, which therefore has to be set first; the end of this test
    // shows it is empty without one.
    const QString copies = Backup::CatalogueFolder(state);
    QCOMPARE(copies, root.path() + u"/Quorvel_backup/Catalogue/Clinic/"_s);
    writeFile(data + u"Remede.vorq"_s, "catalogue");
    writeFile(data + u"Remede-20240315-140500.bak"_s, "copy one"); // in the tree
    writeFile(copies + u"Remede-20240315-140500.bak"_s, "copy one");
    writeFile(data + u"Remede-20240316-100000-2.bak"_s, "copy two"); // not in the tree
    writeFile(data + u"Remede-20240317-100000.bak"_s, "copy three"); // another file of its name
    writeFile(copies + u"Remede-20240317-100000.bak"_s, "copy 3");
    writeFile(data + u"Remede-mine.bak"_s, "the clinic's own");
    // It has the same file name as a copy held in the tree but lies directly in the program
    // folder, so it must still be backed up.
    writeFile(root.filePath(u"Clinic/Remede-20240315-140500.bak"_s), "outside the data folder");

    QVERIFY(Backup::ProgramFolderCopy(state).run());
    const QString hour = root.path() + u"/Quorvel_backup/Daily/240315/240315.14/Clinic/"_s;
    // Only the first import copy is absent, since the tree holds it with the same content. The one
    // whose namesake differs, the one the tree lacks and the one with a name of another form are
    // all copied.
    QCOMPARE(treeBelow(hour + u"Files/DBI"_s),
             (QStringList{u"Remede-20240316-100000-2.bak"_s, u"Remede-20240317-100000.bak"_s,
                          u"Remede-mine.bak"_s, u"Remede.vorq"_s}));
    QCOMPARE(readFile(hour + u"Remede-20240315-140500.bak"_s),
             QByteArray("outside the data folder"));
    // Without a backup root there is no tree to hold them: they are copied.
    state.backupRoot.clear();
    QVERIFY(Backup::CatalogueFolder(state).isEmpty());
}

void TestBackup::cancelledCopyReportsFalse()
{
    QTemporaryDir root;
    const QString program = root.filePath(u"Clinic"_s);
    for (int i = 0; i < 5; ++i)
        writeFile(program + u"/f%1"_s.arg(i), "x");
    FolderCopy copy(program, root.filePath(u"backup"_s));
    // The callback refuses to go on once two files are done. Exactly two of the five are then in
    // the target, so a cancelled copy keeps what it finished.
    QVERIFY(!copy.run([](qsizetype done, qsizetype) { return done < 2; }));
    QCOMPARE(QDir(root.filePath(u"backup/Clinic"_s)).entryList(QDir::Files).size(), 2);

    // A source folder that does not exist also makes run() return false.
    FolderCopy missing(root.filePath(u"nothing"_s), root.filePath(u"backup"_s));
    QVERIFY(!missing.run());
}

void TestBackup::fileThatCannotBeCopiedKeepsItsEarlierCopy_data()
{
    QTest::addColumn<QString>("fault");
    // The new copy of pat.vorq does not fit on the disk.
    QTest::newRow("disk full") << u"full"_s;
    // pat.vorq cannot be read; root reads every file, so this one runs only for other users.
    QTest::newRow("unreadable file") << u"unreadable"_s;
}

void TestBackup::fileThatCannotBeCopiedKeepsItsEarlierCopy()
{
    QFETCH(QString, fault);
#ifndef Q_OS_LINUX
    if (fault == u"full")
        QSKIP("needs RLIMIT_FSIZE");
#endif
    QTemporaryDir root;
    const QString program = root.filePath(u"Clinic"_s);
    const QString patients = program + u"/Files/DBI/pat.vorq"_s;
    const QString doctors = program + u"/Files/DBI/doctor.vorq"_s;
    writeFile(patients, "patients at 14:05");
    writeFile(doctors, "doctors at 14:05");
    const QString target = root.filePath(u"Daily/240315/240315.14"_s);
    QVERIFY(FolderCopy(program, target).run());
    // Remembers the tree after a good copy, to compare with it after the failed one.
    const QStringList firstTree = treeBelow(target);

    // Later the same hour.
    writeFile(patients, QByteArray(8000, 'p'));
    writeFile(doctors, "doctors at 14:50");
    bool copied = true;
    if (fault == u"full") {
#ifdef Q_OS_LINUX
        // The 8000 bytes of patients exceed this limit of 4096, while the few bytes of doctors
        // fit, so one file fails and the other can succeed. The limit object lives only in this
        // block, and the checks below run after it is gone.
        FileSizeLimit disk(4096);
        QVERIFY(disk.active());
        copied = FolderCopy(program, target).run();
#endif
    } else {
        QVERIFY(QFile::setPermissions(patients, {}));
        // Some users, such as root, can read a file without any permissions. The copy would then
        // succeed, so the row is skipped.
        QFile probe(patients);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads every file");
        copied = FolderCopy(program, target).run();
    }
    QVERIFY(!copied);
    QCOMPARE(readFile(target + u"/Clinic/Files/DBI/pat.vorq"_s), QByteArray("patients at 14:05"));
    // One file that fails does not keep the others from being updated, although run() reports
    // false for the whole copy.
    QCOMPARE(readFile(target + u"/Clinic/Files/DBI/doctor.vorq"_s), QByteArray("doctors at 14:50"));
    // Nothing deleted and nothing left half-written beside the copies.
    QCOMPARE(treeBelow(target), firstTree);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
