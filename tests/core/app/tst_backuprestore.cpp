// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/BackupFixture.h"
#include "core/app/BackupList.h"
#include "core/app/BackupRestore.h"
#include "core/app/ProgramState.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BackupFixture;

namespace {

const QDate March10(2024, 3, 10);
const QDate March12(2024, 3, 12);

// A sound data folder: three prescriptions in use (the newest of 12 March, one without a date),
// two patients, one doctor, the catalogue and a template.
void plantSound(const QString &copy)
{
    const QString data = copy + u"/Files/DBI/"_s;
    QVERIFY(writeFile(
        data + u"Presc.vorq"_s,
        prescriptions(6, {{1, dayNumber(March10)}, {2, 0.0}, {4, dayNumber(March12) + 0.75}})));
    QVERIFY(writeFile(data + u"pat.vorq"_s, people(PatientLength, 5, {2, 3})));
    QVERIFY(writeFile(data + u"doctor.vorq"_s, people(DoctorLength, 3, {1})));
    QVERIFY(writeFile(data + u"Remede.vorq"_s, QByteArray(2 * DrugLength, 'r')));
    QVERIFY(writeFile(copy + u"/Files/PreSaved/flu.rosh"_s, QByteArray(PrescriptionLength, 't')));
}

const Backup::Contents SoundContents{3, 2, 1, March12};

bool setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(when, QFileDevice::FileModificationTime);
}

struct Listed
{
    QString moment;
    Backup::Entry::Kind kind;
    Backup::Contents contents;
    bool fromSummary;
    QStringList damage;
};

} // namespace

class TestBackupRestore : public QObject
{
    Q_OBJECT
private slots:
    void listShowsEachBackupNewestFirst();
    void summaryIsTrustedOnlyWhileTheFilesAreUnchanged_data();
    void summaryIsTrustedOnlyWhileTheFilesAreUnchanged();
    void stopAtAnyStepLeavesWholeOldOrWholeNewFiles_data();
    void stopAtAnyStepLeavesWholeOldOrWholeNewFiles();
    void swapFindsTheFoldersAsNoStepLeavesThem();
    void beforeRestoreCopyNeverOverwritesAnEarlierOne();
};

void TestBackupRestore::listShowsEachBackupNewestFirst()
{
    QTemporaryDir root;
    const QString tree = root.filePath(u"Quorvel_backup/"_s);
    const QString daily = tree + u"Daily/"_s;

    // With a summary written beside it.
    plantSound(daily + u"240314/240314.09/Clinic"_s);
    QVERIFY(Backup::WriteSummary(daily + u"240314/240314.09/Clinic/"_s));
    // An older backup without one: counted from its files.
    const QString plain = daily + u"240315/240315.14/Clinic/Files/DBI/"_s;
    QVERIFY(writeFile(plain + u"Presc.vorq"_s, prescriptions(3, {{2, dayNumber(March10)}})));
    QVERIFY(writeFile(plain + u"pat.vorq"_s, people(PatientLength, 2, {1, 2})));
    // Damaged: a prescription file cut inside a record, and a doctor file past its capacity,
    // counted as far as whole records within it go.
    const QString cut = daily + u"240315/240315.10/Clinic/Files/DBI/"_s;
    QVERIFY(writeFile(cut + u"Presc.vorq"_s,
                      prescriptions(3, {{1, dayNumber(March12)}}) + QByteArray(100, 'z')));
    QVERIFY(writeFile(cut + u"doctor.vorq"_s, people(DoctorLength, 31, {1, 30, 31})));
    // No data folder at all; and a record file that is a folder.
    QVERIFY(QDir().mkpath(daily + u"240312/240312.23/Clinic/Files/PreSaved"_s));
    QVERIFY(QDir().mkpath(daily + u"240311/240311.07/Clinic/Files/DBI/pat.vorq"_s));
    // The copy taken before a restore, to the second.
    plantSound(tree + u"BeforeRestore/240315.143012/Clinic"_s);
    // What is no backup of this program folder: another program folder's copy, names that are no
    // moment, a day that does not exist.
    plantSound(daily + u"240310/240310.08/OtherClinic"_s);
    plantSound(daily + u"240310/notes/Clinic"_s);
    plantSound(daily + u"240231/240231.08/Clinic"_s);
    plantSound(tree + u"BeforeRestore/240315.14/Clinic"_s);

    const QString presc = u"\u2066Presc.vorq\u2069"_s;
    const QString doctor = u"\u2066doctor.vorq\u2069"_s;
    const QString pat = u"\u2066pat.vorq\u2069"_s;
    const QList<Listed> expected{
        {u"2024-03-15 14:30:12"_s, Backup::Entry::Kind::BeforeRestore, SoundContents, false, {}},
        {u"2024-03-15 14:00:00"_s, Backup::Entry::Kind::Daily, {1, 2, 0, March10}, false, {}},
        {u"2024-03-15 10:00:00"_s,
         Backup::Entry::Kind::Daily,
         {1, 0, 2, March12},
         false,
         {u"حجم %1 هو \u20666622\u2069 بايت، وليس عددا صحيحا من سجلات طول كل منها "
          u"\u20662174\u2069 بايت"_s.arg(presc),
          u"في %1 \u206631\u2069 سجلا، أكثر من سعته \u206630\u2069"_s.arg(doctor)}},
        {u"2024-03-14 09:00:00"_s, Backup::Entry::Kind::Daily, SoundContents, true, {}},
        {u"2024-03-12 23:00:00"_s,
         Backup::Entry::Kind::Daily,
         {},
         false,
         {u"لا يوجد فيها مجلد البيانات \u2066Files/DBI\u2069"_s}},
        {u"2024-03-11 07:00:00"_s,
         Backup::Entry::Kind::Daily,
         {},
         false,
         {u"%1 ليس ملفا عاديا"_s.arg(pat)}},
    };

    const QList<Backup::Entry> entries = Backup::ListBackups(tree, u"Clinic"_s);
    QCOMPARE(entries.size(), expected.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Backup::Entry &entry = entries[i];
        const Listed &want = expected[i];
        const QByteArray row = want.moment.toUtf8();
        QCOMPARE(entry.moment.toString(u"yyyy-MM-dd HH:mm:ss"_s), want.moment);
        QVERIFY2(entry.kind == want.kind, row.constData());
        const QByteArray counted = row + ": " + QByteArray::number(entry.contents.prescriptions)
            + ' ' + QByteArray::number(entry.contents.patients) + ' '
            + QByteArray::number(entry.contents.doctors) + ' '
            + entry.contents.lastPrescription.toString(Qt::ISODate).toUtf8();
        QVERIFY2(entry.contents == want.contents, counted.constData());
        QVERIFY2(entry.fromSummary == want.fromSummary, row.constData());
        QCOMPARE(entry.damage, want.damage);
        QVERIFY(QFileInfo(entry.folder + u"Files"_s).isDir() || entry.noData);
    }
    QVERIFY(entries[4].noData);
    QCOMPARE(entries[0].folder, tree + u"BeforeRestore/240315.143012/Clinic/"_s);

    // The restore screen's listing gives each backup it counted its summary; the next listing
    // reads the same from the summaries.
    QVERIFY(!QFileInfo::exists(Backup::SummaryPath(entries[1].folder)));
    Backup::ListBackups(tree, u"Clinic"_s, Backup::MissingSummaries::Write);
    const QList<Backup::Entry> again = Backup::ListBackups(tree, u"Clinic"_s);
    QCOMPARE(again.size(), entries.size());
    for (qsizetype i = 0; i < again.size(); ++i) {
        QVERIFY(again[i].contents == entries[i].contents);
        QCOMPARE(again[i].damage, entries[i].damage);
        QCOMPARE(again[i].fromSummary, !again[i].noData);
    }
}

void TestBackupRestore::summaryIsTrustedOnlyWhileTheFilesAreUnchanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("trusted");

    QTest::newRow("unchanged") << u""_s << true;
    QTest::newRow("patients rewritten, same size, other time") << u"pat.vorq"_s << false;
    QTest::newRow("prescriptions rewritten, same size, other time") << u"Presc.vorq"_s << false;
    QTest::newRow("doctors removed") << u"-doctor.vorq"_s << false;
    // The catalogue is not counted: its change leaves the counts as they are.
    QTest::newRow("catalogue rewritten") << u"Remede.vorq"_s << true;
    QTest::newRow("summary that is no summary") << u"garbage"_s << false;
    QTest::newRow("summary with an impossible count") << u"too many"_s << false;
}

void TestBackupRestore::summaryIsTrustedOnlyWhileTheFilesAreUnchanged()
{
    QFETCH(QString, change);
    QFETCH(bool, trusted);
    QTemporaryDir root;
    const QString copy = root.filePath(u"240315.14/Clinic/"_s);
    plantSound(copy);
    QVERIFY(Backup::WriteSummary(copy));
    QCOMPARE(Backup::SummaryPath(copy), root.filePath(u"240315.14/Clinic.summary"_s));
    QVERIFY(Backup::ReadSummary(copy) == std::optional(SoundContents));

    const QString data = copy + u"Files/DBI/"_s;
    Backup::Contents now = SoundContents;
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    if (change == u"pat.vorq"_s) {
        QVERIFY(writeFile(data + change, people(PatientLength, 5, {1, 2, 3, 4})));
        QVERIFY(setModified(data + change, later));
        now.patients = 4;
    } else if (change == u"Presc.vorq"_s) {
        QVERIFY(writeFile(data + change, prescriptions(6, {{3, dayNumber(March10)}})));
        QVERIFY(setModified(data + change, later));
        now.prescriptions = 1;
        now.lastPrescription = March10;
    } else if (change == u"-doctor.vorq"_s) {
        QVERIFY(QFile::remove(data + u"doctor.vorq"_s));
        now.doctors = 0;
    } else if (change == u"Remede.vorq"_s) {
        QVERIFY(writeFile(data + change, QByteArray(5 * DrugLength, 's')));
        QVERIFY(setModified(data + change, later));
    } else if (change == u"garbage"_s) {
        QVERIFY(writeFile(Backup::SummaryPath(copy), "prescriptions=900\r\n"));
    } else if (change == u"too many"_s) {
        QByteArray summary = readWholeFile(Backup::SummaryPath(copy));
        summary.replace("doctors=1", "doctors=31");
        QVERIFY(writeFile(Backup::SummaryPath(copy), summary));
    }
    QCOMPARE(Backup::ReadSummary(copy).has_value(), trusted);
    // Either way what the files hold is what is shown.
    QVERIFY(Backup::CountContents(data) == now);
    if (trusted)
        QVERIFY(*Backup::ReadSummary(copy) == now);
}

void TestBackupRestore::stopAtAnyStepLeavesWholeOldOrWholeNewFiles_data()
{
    QTest::addColumn<int>("stopAt"); // a Restore::Step, -1 in the staging copy, -2 never
    QTest::addColumn<bool>("restored");
    QTest::addColumn<int>("recovery");

    using Outcome = Restore::Recovery::Outcome;
    QTest::newRow("during the staging copy") << -1 << false << int(Outcome::StagingDropped);
    QTest::newRow("staged, no journal yet")
        << int(Restore::Step::Staged) << false << int(Outcome::StagingDropped);
    QTest::newRow("journal written")
        << int(Restore::Step::JournalWritten) << true << int(Outcome::Completed);
    QTest::newRow("old Files set aside, no Files in place")
        << int(Restore::Step::OldFilesAside) << true << int(Outcome::Completed);
    QTest::newRow("new Files in place")
        << int(Restore::Step::NewFilesIn) << true << int(Outcome::Completed);
    QTest::newRow("journal removed, old Files not yet")
        << int(Restore::Step::JournalRemoved) << true << int(Outcome::StagingDropped);
    QTest::newRow("not stopped") << -2 << true << int(Outcome::Nothing);
}

void TestBackupRestore::stopAtAnyStepLeavesWholeOldOrWholeNewFiles()
{
    QFETCH(int, stopAt);
    QFETCH(bool, restored);
    QFETCH(int, recovery);
    QTemporaryDir root;
    const QString program = root.filePath(u"Clinic/"_s);
    // The program's data and the backup's differ in every file, and each has files the other
    // lacks: a mix of the two, or a leftover, shows.
    plantSound(program);
    QVERIFY(writeFile(program + u"Files/DBI/Archive/2023.vorq"_s, "archive"));
    const QString backup = root.filePath(u"tree/Daily/240314/240314.09/Clinic/"_s);
    const QString backupData = backup + u"Files/DBI/"_s;
    QVERIFY(writeFile(backupData + u"Presc.vorq"_s, prescriptions(9, {{5, dayNumber(March10)}})));
    QVERIFY(writeFile(backupData + u"pat.vorq"_s, people(PatientLength, 2, {1})));
    QVERIFY(writeFile(backup + u"Files/PreSaved/cold.rosh"_s, "cold"));
    QVERIFY(writeFile(backup + u"Files/Diseases.vorq"_s, "flu\r\n"));
    const QMap<QString, QByteArray> oldFiles = filesUnder(program + u"Files"_s);
    const QMap<QString, QByteArray> newFiles = filesUnder(backup + u"Files"_s);

    int copied = 0;
    const IoStatus status = Restore::ReplaceFiles(
        program, backup, [&](qsizetype, qsizetype) { return stopAt != -1 || ++copied < 2; },
        [&](Restore::Step step) { return int(step) != stopAt; });
    QCOMPARE(status.ok(), stopAt == -2);
    if (stopAt == -1) {
        // A staging copy that did not complete is dropped at once; a power cut would not.
        QVERIFY(!QFileInfo::exists(Restore::StagingFolder(program)));
        QVERIFY(QDir().mkpath(Restore::StagingFolder(program) + u"Files/DBI"_s));
        QVERIFY(writeFile(Restore::StagingFolder(program) + u"Files/DBI/Presc.vorq"_s, "part"));
    }

    const Restore::Recovery done = Restore::CompleteInterrupted(program);
    QCOMPARE(int(done.outcome), recovery);
    QVERIFY2(done.failure.ok(), qPrintable(done.failure.reason()));
    QCOMPARE(filesUnder(program + u"Files"_s), restored ? newFiles : oldFiles);
    QVERIFY(!QFileInfo::exists(Restore::StagingFolder(program)));
    // The backup itself is never touched.
    QCOMPARE(filesUnder(backup + u"Files"_s), newFiles);
    // A second start finds nothing to do.
    QCOMPARE(int(Restore::CompleteInterrupted(program).outcome),
             int(Restore::Recovery::Outcome::Nothing));
}

void TestBackupRestore::swapFindsTheFoldersAsNoStepLeavesThem()
{
    QTemporaryDir root;
    const QString program = root.filePath(u"Clinic/"_s);
    plantSound(program);
    const QMap<QString, QByteArray> files = filesUnder(program + u"Files"_s);
    const QString staging = Restore::StagingFolder(program);

    // A journal with the program's Files and both copies beside it: no step leaves that, and
    // nothing is removed or moved.
    QVERIFY(writeFile(staging + u"journal"_s, "x"));
    QVERIFY(writeFile(staging + u"Files/DBI/Presc.vorq"_s, "new"));
    QVERIFY(writeFile(staging + u"OldFiles/DBI/Presc.vorq"_s, "old"));
    Restore::Recovery done = Restore::CompleteInterrupted(program);
    QCOMPARE(int(done.outcome), int(Restore::Recovery::Outcome::Failed));
    QCOMPARE(filesUnder(program + u"Files"_s), files);
    QCOMPARE(filesUnder(staging).size(), 3);
    // A new restore is refused meanwhile; only a start may complete the old one.
    QVERIFY(!Restore::PrepareStaging(program));
    QCOMPARE(filesUnder(staging).size(), 3);

    // Staging without a journal while Files is missing: the staging folder may hold the only
    // data left, and stays.
    QVERIFY(QFile::remove(staging + u"journal"_s));
    QVERIFY(QDir(program + u"Files"_s).removeRecursively());
    done = Restore::CompleteInterrupted(program);
    QCOMPARE(int(done.outcome), int(Restore::Recovery::Outcome::Failed));
    QCOMPARE(filesUnder(staging).size(), 2);

    // A link in the staging folder's place is not followed.
    QTemporaryDir elsewhere;
    QVERIFY(writeFile(elsewhere.filePath(u"keep"_s), "keep"));
    QVERIFY(QDir(staging).removeRecursively());
    QVERIFY(QFile::link(elsewhere.path(), staging.chopped(1)));
    done = Restore::CompleteInterrupted(program);
    QCOMPARE(int(done.outcome), int(Restore::Recovery::Outcome::Failed));
    QCOMPARE(readWholeFile(elsewhere.filePath(u"keep"_s)), QByteArray("keep"));
}

void TestBackupRestore::beforeRestoreCopyNeverOverwritesAnEarlierOne()
{
    QTemporaryDir root;
    FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
    ProgramState state(root.filePath(u"Clinic"_s), u"Quorvel"_s, clock);
    state.backupRoot = root.filePath(u"home"_s) + u'/';
    plantSound(root.filePath(u"Clinic"_s));
    const QString tree = root.filePath(u"home/Quorvel_backup/BeforeRestore/"_s);

    FolderCopy first = Restore::BeforeRestoreCopy(state);
    QCOMPARE(first.copyFolder(), tree + u"240315.140509/Clinic/Files"_s);
    QVERIFY(first.run());
    FolderCopy second = Restore::BeforeRestoreCopy(state);
    QCOMPARE(second.copyFolder(), tree + u"240315.140509-2/Clinic/Files"_s);
    QVERIFY(second.run());
    // Both are listed, each a whole copy of the data.
    const QList<Backup::Entry> entries
        = Backup::ListBackups(root.filePath(u"home/Quorvel_backup"_s), u"Clinic"_s);
    QCOMPARE(entries.size(), 2);
    for (const Backup::Entry &entry : entries) {
        QVERIFY(entry.kind == Backup::Entry::Kind::BeforeRestore);
        QCOMPARE(entry.moment, QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
        QVERIFY(entry.contents == SoundContents);
        QCOMPARE(filesUnder(entry.folder + u"Files"_s),
                 filesUnder(root.filePath(u"Clinic/Files"_s)));
    }
}

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
