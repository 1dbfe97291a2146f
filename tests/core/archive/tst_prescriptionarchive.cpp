// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "core/archive/ArchiveShelf.h"
#include "core/archive/PrescriptionArchive.h"
#include "core/common/Dates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <map>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Size of one record in bytes. Records are numbered from 1 and lie back to back without a header,
// so record n starts at (n - 1) * Length in the prescription file.
constexpr int Length = PrescriptionRecord::Length;
// Day zero of every test. Dates are given as offsets from it, so day 2 is 2025-01-03.
const QDate FirstDay(2025, 1, 1);

// A prescription file whose every byte is noise except what makes a record a prescription:
// record n is in use unless listed as free, written on FirstDay + day(n), with serial number n.
// Reserved bytes, frozen marks and setting slots are all noise, so that any byte the archive
// dropped or moved shows.
QByteArray prescriptionFile(int records, const std::function<int(int)> &day,
                            const QList<int> &free = {}, quint32 seed = 7)
{
    // The fixed default seed makes equal arguments give equal bytes. Noise is drawn in file order,
    // so a file of 21 records begins with exactly the bytes of the file of 20.
    QRandomGenerator noise(seed);
    QByteArray bytes(qsizetype(records) * Length, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(noise.bounded(256));
    for (int n = 1; n <= records; ++n) {
        PrescriptionRecord record;
        // The record is copied out, changed and copied back, so the fields not set below keep
        // their noise.
        std::memcpy(&record, bytes.constData() + qsizetype(n - 1) * Length, Length);
        if (free.contains(n)) {
            // An empty mobile number is what makes a slot free. The date stays noise, so a free
            // slot must be recognised before its date is looked at.
            record.PatientMobile.setText(u"");
        } else {
            // The remainder, padded to seven digits, gives record 100 the number 01000000003, the
            // same as record 3. Mobile numbers repeat in a large file, so the tests tell
            // prescriptions apart by serial number.
            record.PatientMobile.setText(u"0100%1"_s.arg(n % 97, 7, 10, QChar(u'0')));
            // The 0.4 puts the record partway through its day. A cut through day 2 must still take
            // a record stored as day 2.4, which a plain comparison with the day's number would
            // leave behind.
            record.PrescDate.setValue(Kolvo::ToDayNumber(FirstDay.addDays(day(n))) + 0.4);
        }
        record.SerialNo.setValue(n);
        std::memcpy(bytes.data() + qsizetype(n - 1) * Length, &record, Length);
    }
    return bytes;
}

QByteArray recordOf(const QByteArray &file, int n)
{
    // At the end of the file this gives a short or empty array rather than failing, and the
    // comparison with a whole record then fails.
    return file.mid(qsizetype(n - 1) * Length, Length);
}

PrescriptionRecord asRecord(const QByteArray &bytes)
{
    // Zeroed first, because fewer than Length bytes fill only the front of the record.
    PrescriptionRecord record{};
    std::memcpy(&record, bytes.constData(), std::size_t(std::min<qsizetype>(Length, bytes.size())));
    return record;
}

// A record without the bytes that belong to its place rather than to the prescription: the page
// setup's setting slots of records 1 to 5 stay where they are when prescriptions move.
QByteArray withoutSettingSlot(QByteArray record)
{
    PrescriptionRecord r = asRecord(record);
    r.SettingSlot = {};
    // The array copies the bytes, so it outlives the local record.
    return QByteArray(reinterpret_cast<const char *>(&r), Length);
}

// Every prescription's bytes keyed by its serial number, over the prescription file and every
// archive; a serial met twice fails the test.
std::map<double, QByteArray> everyPrescription(const QString &dataFolder, bool &twice)
{
    std::map<double, QByteArray> found;
    // Cleared here, so one flag can serve several calls.
    twice = false;
    QStringList files{dataFolder + PrescriptionFileName};
    // Before the first archive this folder may not exist. The listing is then empty and the
    // prescription file alone is read.
    const QDir archives(PrescriptionArchive::FolderOf(dataFolder));
    for (const QString &name : archives.entryList({u"*.vorq"_s}, QDir::Files))
        files.append(archives.filePath(name));
    for (const QString &path : files) {
        const QByteArray bytes = fileBytes(path);
        // Stops at the end of the table or at the last whole record, whichever comes first, so
        // bytes kept past the table are not taken for prescriptions.
        for (qsizetype at = 0;
             at + Length <= bytes.size() && at < qsizetype(MaxPrescriptions) * Length;
             at += Length) {
            const QByteArray one = bytes.mid(at, Length);
            const PrescriptionRecord record = asRecord(one);
            if (record.isFree())
                continue;
            // Must look before the next line stores, since storing makes the serial present. Once
            // true, the flag stays true for the rest of the call.
            twice = twice || found.count(record.SerialNo.value()) != 0;
            found[record.SerialNo.value()] = withoutSettingSlot(one);
        }
    }
    return found;
}

} // namespace

// Runs the archive on real files in a temporary folder and compares bytes afterwards. Most checks
// build a noisy file, archive through a day and look up each prescription by its serial number;
// the interruption tests stop or kill a run and then call Recover, as the next start would.
class TestPrescriptionArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void splitsByteForByte_data();
    void splitsByteForByte();
    void settingSlotsAndBytesPastTheTableStay();
    void defaultDayKeepsTheNewestHalf_data();
    void defaultDayKeepsTheNewestHalf();
    void refusesWhatCannotBeArchived();
    void stopAfterEachStepLeavesBeforeOrAfter_data();
    void stopAfterEachStepLeavesBeforeOrAfter();
    void killedAtAnyMomentEveryPrescriptionIsFoundOnce();
    void recoveryTakesOnlyAnArchiveName();
    void shelfReadsArchivesAndNamesDamagedOnes();

private:
    // Ends in a slash because file names are appended to it directly.
    QString dataFolder() const { return m_dir->path() + u"/"_s; }
    QString prescPath() const { return dataFolder() + PrescriptionFileName; }
    PrescriptionArchive::Outcome archiveThrough(QDate through,
                                                const PrescriptionArchive::StepHook &hook = {});

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrescriptionArchive::init()
{
    // Qt Test calls init before each test function and each data row. Replacing the pointer
    // deletes the previous folder with its files, so no archive or journal carries over.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

PrescriptionArchive::Outcome
TestPrescriptionArchive::archiveThrough(QDate through, const PrescriptionArchive::StepHook &hook)
{
    PrescriptionArchive::Plan plan;
    const IoStatus planned = PrescriptionArchive::MakePlan(dataFolder(), through, plan);
    // A refused plan comes back as an Outcome carrying its status, and Run is not called. Callers
    // thus check one status for both stages.
    if (!planned) {
        PrescriptionArchive::Outcome failed;
        failed.status = planned;
        return failed;
    }
    return PrescriptionArchive::Run(dataFolder(), plan, hook);
}

void TestPrescriptionArchive::splitsByteForByte_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("free");
    QTest::addColumn<int>("throughDay");
    QTest::addColumn<QList<int>>("archived");

    // Record n written on day n / 3, except where a row says otherwise.
    QTest::newRow("oldest third") << 30 << QList<int>{} << 2 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // Days 0 and 1 cover records 1 to 5, and slot 2 is free, so four are archived. Prescriptions
    // 6, 9, 10, 11 and 12 then become records 1 to 5.
    QTest::newRow("free slots are dropped, not archived")
        << 12 << QList<int>{2, 7, 8} << 1 << QList<int>{1, 3, 4, 5};
    // The cut lies on day 10 but the last prescription is of day 3, so the archive's name must end
    // in 20250104, the last day it holds.
    QTest::newRow("every prescription")
        << 9 << QList<int>{} << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Only records 1 and 2 fall on day 0, so almost the whole table has to move down by two
    // places.
    QTest::newRow("a full file") << MaxPrescriptions << QList<int>{} << 0 << QList<int>{1, 2};
}

void TestPrescriptionArchive::splitsByteForByte()
{
    QFETCH(int, records);
    QFETCH(QList<int>, free);
    QFETCH(int, throughDay);
    QFETCH(QList<int>, archived);
    const QByteArray before = prescriptionFile(
        records, [](int n) { return n / 3; }, free);
    writeFileBytes(prescPath(), before);

    const PrescriptionArchive::Outcome outcome = archiveThrough(FirstDay.addDays(throughDay));
    QVERIFY2(outcome.status.ok(), qPrintable(outcome.status.reason()));

    // The archive is the chosen records joined in file order, setting slots included, with nothing
    // before, between or after them.
    QByteArray expectedArchive;
    for (int n : archived)
        expectedArchive += recordOf(before, n);
    QCOMPARE(fileBytes(outcome.archivePath), expectedArchive);
    QCOMPARE(
        QFileInfo(outcome.archivePath).fileName(),
        u"Presc-%1-%2.vorq"_s.arg(FirstDay.addDays(archived.first() / 3).toString(u"yyyyMMdd"),
                                  FirstDay.addDays(archived.last() / 3).toString(u"yyyyMMdd")));

    const QByteArray after = fileBytes(prescPath());
    // Places that become empty are zeroed, not cut off, so the file keeps its size.
    QCOMPARE(after.size(), before.size());
    // Counts the prescriptions that stay. They close up in their old order, so the count is also
    // the new number each should have.
    int packed = 0;
    for (int n = 1; n <= records; ++n) {
        if (free.contains(n) || archived.contains(n)) {
            // newNumber is indexed by the old record number, and 0 means the record is no longer
            // in the prescription file.
            QCOMPARE(outcome.newNumber[std::size_t(n)], 0);
            continue;
        }
        ++packed;
        QCOMPARE(outcome.newNumber[std::size_t(n)], packed);
        QCOMPARE(withoutSettingSlot(recordOf(after, packed)),
                 withoutSettingSlot(recordOf(before, n)));
    }
    // The rest of the file holds nothing but the setting slots of records 1 to 5.
    for (int n = packed + 1; n <= records; ++n)
        QCOMPARE(withoutSettingSlot(recordOf(after, n)), QByteArray(Length, '\0'));
    // A finished run leaves neither the staged copy nor the journal, which a later Recover would
    // act on.
    QVERIFY(!QFileInfo::exists(prescPath() + u".staged"_s));
    QVERIFY(!QFileInfo::exists(dataFolder() + u"Presc.archiving"_s));
}

void TestPrescriptionArchive::settingSlotsAndBytesPastTheTableStay()
{
    // Records 1 to 3999 are of day 0 and are archived, so prescription 4000 moves to record 1.
    QByteArray before = prescriptionFile(MaxPrescriptions, [](int n) { return n < 4000 ? 0 : 1; });
    before += "tail kept by older programs";
    writeFileBytes(prescPath(), before);
    const PrescriptionArchive::Outcome outcome = archiveThrough(FirstDay);
    QVERIFY2(outcome.status.ok(), qPrintable(outcome.status.reason()));
    const QByteArray after = fileBytes(prescPath());
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.endsWith("tail kept by older programs"));
    // Record 1 now holds prescription 4000, with the page setup's bytes of record 1.
    const qsizetype slot = qsizetype(1738);
    // These bytes are compared place by place: place n keeps its own although another prescription
    // now sits there. The offset and length are plain numbers here and have to follow if
    // SettingSlot moves within the record.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(recordOf(after, n).mid(slot, 25), recordOf(before, n).mid(slot, 25));
    // The archived records keep their own setting-slot bytes.
    QCOMPARE(fileBytes(outcome.archivePath).left(qsizetype(3999) * Length),
             before.left(qsizetype(3999) * Length));
    QCOMPARE(withoutSettingSlot(recordOf(after, 1)), withoutSettingSlot(recordOf(before, 4000)));
}

void TestPrescriptionArchive::defaultDayKeepsTheNewestHalf_data()
{
    QTest::addColumn<QList<int>>("days"); // the day of each prescription in use
    QTest::addColumn<int>("expected"); // -1: no day

    // Six prescriptions, so at most three may go: days 0, 1 and 2.
    QTest::newRow("one a day") << QList<int>{0, 1, 2, 3, 4, 5} << 2;
    // Half of five is two and a half, so two go and three stay.
    QTest::newRow("an odd count keeps the larger half") << QList<int>{0, 1, 2, 3, 4} << 1;
    // Going through day 1 would take four of six, more than half, so the cut falls back to day 0
    // and takes one.
    QTest::newRow("a busy day is not split") << QList<int>{0, 1, 1, 1, 2, 3} << 0;
    // Day 0 alone holds four of six and there is no earlier day to fall back to, so no day is
    // proposed.
    QTest::newRow("more than half on the oldest day") << QList<int>{0, 0, 0, 0, 1, 2} << -1;
    QTest::newRow("nothing to keep half of") << QList<int>{} << -1;
    QTest::newRow("order in the file does not matter") << QList<int>{5, 4, 3, 2, 1, 0} << 2;
}

void TestPrescriptionArchive::defaultDayKeepsTheNewestHalf()
{
    QFETCH(QList<int>, days);
    QFETCH(int, expected);
    PrescriptionStore table(QString(), MaxPrescriptions);
    // The table counts from 1, hence i + 1. The mobile number is what puts the place in use.
    for (int i = 0; i < days.size(); ++i) {
        table[i + 1].PatientMobile.setText(u"0100000000%1"_s.arg(i));
        table[i + 1].PrescDate.setValue(Kolvo::ToDayNumber(FirstDay.addDays(days[i])));
    }
    const QDate day = PrescriptionArchive::DefaultDay(table);
    QCOMPARE(day, expected < 0 ? QDate() : FirstDay.addDays(expected));
    // Doubling the count avoids rounding: for five prescriptions, two archived gives 4 <= 5, while
    // three would give 6.
    if (day.isValid())
        QVERIFY(PrescriptionArchive::CountThrough(table, day) * 2 <= days.size());
}

void TestPrescriptionArchive::refusesWhatCannotBeArchived()
{
    // Record n is of day n, so the earliest prescription is of day 1.
    const QByteArray before = prescriptionFile(20, [](int n) { return n; });
    writeFileBytes(prescPath(), before);

    // Nothing dated on or before the day.
    QVERIFY(!archiveThrough(FirstDay.addDays(-1)).status.ok());

    // The file changed between the plan and the run: a prescription was added.
    PrescriptionArchive::Plan plan;
    QVERIFY(PrescriptionArchive::MakePlan(dataFolder(), FirstDay.addDays(5), plan).ok());
    // The first 20 records are the same bytes as before, so those the plan would archive are
    // unchanged. The added record alone must be enough to refuse the run.
    writeFileBytes(prescPath(), prescriptionFile(21, [](int n) { return n; }));
    const PrescriptionArchive::Outcome changed = PrescriptionArchive::Run(dataFolder(), plan);
    QVERIFY(!changed.status.ok());
    QCOMPARE(fileBytes(prescPath()), prescriptionFile(21, [](int n) { return n; }));
    // A refused run may have created the folder, but must leave no archive in it.
    QVERIFY(!QDir(PrescriptionArchive::FolderOf(dataFolder())).exists()
            || QDir(PrescriptionArchive::FolderOf(dataFolder())).isEmpty());

#ifdef Q_OS_UNIX
    // A prescription file reached through a link is refused before anything is written.
    writeFileBytes(dataFolder() + u"real.vorq"_s, before);
    // The ordinary file has to go first, because QFile::link does not replace an existing one.
    QFile::remove(prescPath());
    QVERIFY(QFile::link(dataFolder() + u"real.vorq"_s, prescPath()));
    QVERIFY(!archiveThrough(FirstDay.addDays(5)).status.ok());
    QVERIFY(!QFileInfo::exists(dataFolder() + u"Presc.archiving"_s));
    QCOMPARE(fileBytes(dataFolder() + u"real.vorq"_s), before);
    // Removes the link and not its target, so that the next write creates an ordinary file here.
    QFile::remove(prescPath());
#endif

    // A second archive of the same days takes a name of its own.
    writeFileBytes(prescPath(), before);
    const PrescriptionArchive::Outcome first = archiveThrough(FirstDay.addDays(3));
    QVERIFY(first.status.ok());
    // Puts the same prescriptions back, so the second archive covers the same days and would want
    // the same name.
    writeFileBytes(prescPath(), before);
    const PrescriptionArchive::Outcome second = archiveThrough(FirstDay.addDays(3));
    QVERIFY(second.status.ok());
    QVERIFY(second.archivePath.endsWith(u"-2.vorq"_s));
    QCOMPARE(fileBytes(first.archivePath), fileBytes(second.archivePath));
}

void TestPrescriptionArchive::stopAfterEachStepLeavesBeforeOrAfter_data()
{
    using PrescriptionArchive::Step;
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("done"); // what the next start finds: the archive made, or not yet

    QTest::newRow("archive staged") << Step::ArchiveStaged << false;
    QTest::newRow("prescriptions staged") << Step::PrescriptionsStaged << false;
    // The journal is the turning point. Stopped before it is written, recovery goes back to the
    // untouched file; from here on, it completes the archive.
    QTest::newRow("journal written") << Step::JournalWritten << true;
    QTest::newRow("archive in place") << Step::ArchiveInPlace << true;
    QTest::newRow("prescriptions in place") << Step::PrescriptionsInPlace << true;
    QTest::newRow("done") << Step::Done << true;
}

void TestPrescriptionArchive::stopAfterEachStepLeavesBeforeOrAfter()
{
    QFETCH(PrescriptionArchive::Step, step);
    QFETCH(bool, done);
    // Through day 14 means records 1 to 149, of which 17 and 18 are free. Prescription 150, of day
    // 15, is the first to stay.
    const QByteArray before = prescriptionFile(300, [](int n) { return n / 10; }, {17, 18});
    writeFileBytes(prescPath(), before);
    bool twice = false;
    const auto all = everyPrescription(dataFolder(), twice);

    // The hook answers false at the chosen step, which stops the run there. The outcome is ignored
    // because the files left behind are what is tested.
    archiveThrough(FirstDay.addDays(14),
                   [&](PrescriptionArchive::Step reached) { return reached != step; });
    QVERIFY(PrescriptionArchive::Recover(dataFolder()).ok());

    QCOMPARE(everyPrescription(dataFolder(), twice), all);
    QVERIFY(!twice);
    // Hidden files are listed too, so a leftover with a dot name would also be counted.
    const QStringList archives
        = QDir(PrescriptionArchive::FolderOf(dataFolder())).entryList(QDir::Files | QDir::Hidden);
    if (done) {
        QCOMPARE(archives.size(), 1);
        // Prescription 150 in record 1 shows that the shortened file is in place, not just the
        // archive.
        QCOMPARE(asRecord(recordOf(fileBytes(prescPath()), 1)).SerialNo.value(), 150.0);
    } else {
        QVERIFY(archives.isEmpty());
        QCOMPARE(fileBytes(prescPath()), before);
    }
    // The trailing stars also catch leftovers with something added after these endings.
    QCOMPARE(QDir(dataFolder()).entryList({u"*.staged*"_s, u"*.archiving*"_s}, QDir::Files),
             QStringList());
}

// A real process killed at moments spread over an archive of a full file, the writes themselves
// included; after the next start's recovery every prescription is found exactly once.
void TestPrescriptionArchive::killedAtAnyMomentEveryPrescriptionIsFoundOnce()
{
#ifndef Q_OS_UNIX
    QSKIP("needs fork and SIGKILL");
#else
    // Through day 100 takes records 1 to 2524, so both the archive and the rewritten file are
    // large enough for a kill to land inside a write.
    const QByteArray before = prescriptionFile(MaxPrescriptions, [](int n) { return n / 25; });
    writeFileBytes(prescPath(), before);
    bool twice = false;
    const auto all = everyPrescription(dataFolder(), twice);

    // How long an archive takes in a child process here, to spread the kills over it.
    QElapsedTimer clock;
    clock.start();
    const pid_t timed = ::fork();
    QVERIFY(timed >= 0);
    // _exit ends the child without running destructors. An ordinary exit path could let the
    // child's copy of m_dir delete the folder the parent is still using.
    if (timed == 0)
        ::_exit(archiveThrough(FirstDay.addDays(100)).status.ok() ? 0 : 1);
    int timedStatus = 0;
    ::waitpid(timed, &timedStatus, 0);
    // Also proves that an undisturbed archive of this file succeeds, without which the measured
    // time would mean nothing.
    QVERIFY(WIFEXITED(timedStatus) && WEXITSTATUS(timedStatus) == 0);
    // Nanoseconds become microseconds for usleep, with a floor of one millisecond so the delays
    // still differ on a very fast machine.
    const qint64 whole = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);

    int before_ = 0;
    int after_ = 0;
    // The delay grows by a sixteenth of the measured time: trial 0 kills at once, trial 16 after
    // one full run, and trial 23 after about 1.4 runs, when the child has usually finished.
    for (int trial = 0; trial < 24; ++trial) {
        // The archive of the previous run has to go before the full file is restored, or its
        // serials would be found twice.
        QDir(PrescriptionArchive::FolderOf(dataFolder())).removeRecursively();
        writeFileBytes(prescPath(), before);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
            ::_exit(archiveThrough(FirstDay.addDays(100)).status.ok() ? 0 : 1);
        ::usleep(useconds_t(whole * trial / 16));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child may finish before the kill, but then it must have succeeded. It keeps its
        // process id until waitpid collects it, so the kill cannot hit another process.
        QVERIFY(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

        // Runs after the child is collected, so nothing else is writing to the folder.
        QVERIFY(PrescriptionArchive::Recover(dataFolder()).ok());
        const auto found = everyPrescription(dataFolder(), twice);
        QVERIFY2(!twice, qPrintable(u"trial %1"_s.arg(trial)));
        QVERIFY2(found == all, qPrintable(u"trial %1"_s.arg(trial)));
        (fileBytes(prescPath()) == before ? before_ : after_)++;
    }
    // Where the kills fell depends on the machine's load; each step's boundary is covered for
    // certain by the stops above, these add the moments inside the writes.
    qInfo() << "found the state before" << before_ << "times, after" << after_;
#endif
}

void TestPrescriptionArchive::recoveryTakesOnlyAnArchiveName()
{
    const QByteArray before = prescriptionFile(10, [](int n) { return n; });
    writeFileBytes(prescPath(), before);
    writeFileBytes(dataFolder() + u"Presc.vorq.staged"_s, "other bytes");
    // The journal holds the archive's file name. One that leads out of the archive folder must be
    // refused, and the staged bytes must not replace the prescriptions.
    writeFileBytes(dataFolder() + u"Presc.archiving"_s, "../../somewhere/else.vorq");
    const IoStatus status = PrescriptionArchive::Recover(dataFolder());
    QVERIFY(!status.ok());
    QCOMPARE(fileBytes(prescPath()), before);

    // A journal whose archive is nowhere completes nothing: the prescriptions stay.
    writeFileBytes(dataFolder() + u"Presc.archiving"_s, "Presc-20250101-20250105.vorq");
    // The name is well formed this time, but no such archive exists. Completing the step could
    // drop prescriptions that are held nowhere else.
    QVERIFY(!PrescriptionArchive::Recover(dataFolder()).ok());
    QCOMPARE(fileBytes(prescPath()), before);
}

void TestPrescriptionArchive::shelfReadsArchivesAndNamesDamagedOnes()
{
    const QByteArray before = prescriptionFile(40, [](int n) { return n; }, {3});
    writeFileBytes(prescPath(), before);
    // Takes serials 1 to 9 without the free 3, eight in all. Serials 10 to 40 then move to records
    // 1 to 31, and the second archive takes 10 to 19.
    const PrescriptionArchive::Outcome first = archiveThrough(FirstDay.addDays(9));
    QVERIFY(first.status.ok());
    const PrescriptionArchive::Outcome second = archiveThrough(FirstDay.addDays(19));
    QVERIFY(second.status.ok());
    const QString folder = PrescriptionArchive::FolderOf(dataFolder());
    // Named like an archive, but one byte longer than a record, so it must be reported as a
    // problem.
    writeFileBytes(folder + u"Presc-20240101-20240102.vorq"_s, QByteArray(Length + 1, 'x'));
    // A whole record in size, but not named like an archive, so it is passed over without being
    // reported.
    writeFileBytes(folder + u"notes.vorq"_s, QByteArray(Length, 'x'));

    ArchiveShelf shelf(dataFolder());
    shelf.load();
    QCOMPARE(shelf.files().size(), std::size_t(2));
    QCOMPARE(shelf.problems().size(), 1);
    QCOMPARE(shelf.problems().first().path(), folder + u"Presc-20240101-20240102.vorq"_s);
    // Files come oldest first. The first begins on day 1, not FirstDay itself, because record 1 is
    // of day 1.
    QCOMPARE(shelf.files()[0].first, FirstDay.addDays(1));
    QCOMPARE(shelf.files()[0].last, FirstDay.addDays(9));
    QCOMPARE(shelf.files()[1].first, FirstDay.addDays(10));
    // Eight from the first archive and ten from the second.
    QCOMPARE(shelf.entries().size(), std::size_t(18));
    // The second archive spans days 10 to 19. The isolate characters around each date keep its
    // digits in order inside right-to-left text.
    QCOMPARE(shelf.period(1),
             u"\u2066%1\u2069 – \u2066%2\u2069"_s.arg(u"2025-01-11"_s, u"2025-01-20"_s));

    // Each entry leads back to its whole record, byte for byte.
    for (const ArchiveShelf::Entry &entry : shelf.entries()) {
        const std::optional<PrescriptionRecord> record = shelf.record(entry);
        QVERIFY(record);
        // The serial gives the original record number, since the place in the file changed with
        // the first archive. Setting slots are left out because prescriptions 10 to 14 passed
        // through records 1 to 5, whose slot bytes belong to the place.
        const int n = int(record->SerialNo.value());
        QCOMPARE(withoutSettingSlot(QByteArray(reinterpret_cast<const char *>(&*record), Length)),
                 withoutSettingSlot(recordOf(before, n)));
    }
    // A file changed or gone since it was read is told, never shown as another prescription.
    writeFileBytes(first.archivePath, fileBytes(second.archivePath).left(Length * 8));
    // The first archive also held eight records, so the size of the replaced file does not give
    // the change away; its content has to.
    IoStatus status;
    QVERIFY(!shelf.record(shelf.entries().front(), &status));
    QCOMPARE(status.path(), first.archivePath);
    QFile::remove(first.archivePath);
    QVERIFY(!shelf.record(shelf.entries().front(), &status));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPrescriptionArchive)
#include "tst_prescriptionarchive.moc"
