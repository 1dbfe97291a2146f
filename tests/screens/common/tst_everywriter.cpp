// SPDX-License-Identifier: LicenseRef-Proprietary
// Every writer of the program under a full disk, a file size limit, a read-only file system and
// a link planted at its file or at its temporary name. Each must fail, keep the old bytes exactly,
// say which file and why, and touch nothing outside its folder. A new writer is one more row in
// writers().
#include "common/FileSizeLimit.h"
#include "common/ScratchMount.h"
#include "common/TestProgram.h"
#include "core/accounts/Accounts.h"
#include "core/app/BackupList.h"
#include "core/app/BackupRestore.h"
#include "core/app/FolderCopy.h"
#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateFiles.h"
#include "core/app/Updator.h"
#include "core/common/Csv.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/prescription/LabCaptions.h"
#include "core/prescription/LabEntries.h"
#include "core/prescription/Templates.h"
#include "core/print/PageLayout.h"
#include "core/store/ModPresc.h"
#include "screens/common/MessageBox.h"
#include "screens/print/PrescriptionPrinter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One writer: the files of its folder before the write (relative path and bytes), the file it
// writes and its temporary name (none for a record written in place), and the write itself. Every
// planted file must keep its bytes when the write fails.
struct Writer
{
    // Shown in the test output together with the condition, as in "template, full disk".
    QString name;
    QMap<QString, QByteArray> planted;
    QString target;
    QString temporary;
    // Gets the full path of the scratch folder, without a slash at the end. A check inside a
    // writer that goes wrong returns a failure with its own words, which lack the system's reason
    // and so fail the last check of the test.
    std::function<IoStatus(const QString &folder)> write;
    // The files a failure may name besides the target (a copy made on the way); wildcards allowed.
    QStringList alsoNamed;
    // The writer answers only whether it wrote: it cannot say which file or why.
    bool answersOnlyYesOrNo = false;
    // Only planted links reach the write: a full or read-only folder stops the writer earlier.
    bool linksOnly = false;
    // Replaces a whole folder by renames: a link planted inside it is set aside with the folder,
    // never written through, so only the full or read-only disk applies.
    bool wholeFolder = false;
};

// FullDisk and ReadOnly need a file system of their own, SizeLimit holds only around the write,
// and the two link conditions are set up by planting. The values pass through the data table as
// int and are cast back in the test.
enum class Condition { FullDisk, SizeLimit, ReadOnly, LinkAtTarget, LinkAtTemporary };

QString conditionName(Condition condition)
{
    switch (condition) {
    case Condition::FullDisk:
        return u"full disk"_s;
    case Condition::SizeLimit:
        return u"file size limit"_s;
    case Condition::ReadOnly:
        return u"read-only file system"_s;
    case Condition::LinkAtTarget:
        return u"link at the file"_s;
    case Condition::LinkAtTemporary:
        return u"link at the temporary name"_s;
    }
    return {};
}

// Follows links, so for a planted link it gives the bytes of the file the link leads to. An empty
// file and one that cannot be opened both give empty bytes.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the missing parent folders first. The flush hands the buffered bytes to the system, so
// that a failed write shows here and not later in the writer under test.
bool plantFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Takes every byte the file system has left.
[[maybe_unused]] bool fillDisk(const QString &folder)
{
    // The file stays in the folder, since removing it would give the space back. Unbuffered, so
    // that each write reaches the file system and its refusal is seen at once.
    QFile filler(folder + u"/filler"_s);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(4096, 'f');
    // A write that fits only in part still returns more than zero and the loop goes on; it ends
    // when nothing more is taken.
    while (filler.write(chunk) > 0) { }
    return true;
}

// Records of a small store, of a distinct byte each, as the files hold them.
QByteArray records(int length, int count, char fill)
{
    return QByteArray(qsizetype(length) * count, fill);
}

// The first record number whose bytes lie a whole page past one record: saving it makes the file
// grow, which is what a full disk refuses (a record rewritten inside the file needs no space).
template <typename R> int recordPastTheEnd()
{
    // For a Length of 1000, 8192 / 1000 is 8 and the result is 10: the nine records before it take
    // 9000 bytes, which is past 8192. The + 2 covers the rounding down and the record numbers
    // starting at one.
    return 8192 / R::Length + 2;
}

// Turns a plain yes or no into an IoStatus. The reason stays empty, so a row that uses this must
// set answersOnlyYesOrNo, or the check of the reason would fail.
IoStatus answered(bool written, const QString &path)
{
    return written ? IoStatus() : IoStatus::failure(path, QString());
}

} // namespace

class TestEveryWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusesAndKeepsTheOldBytes_data();
    void refusesAndKeepsTheOldBytes();

private:
    QList<Writer> writers();

    QTemporaryDir m_sources; // what backups copy from, outside every writer's folder
    // Set once in initTestCase() and shared by the update rows: m_signedNew is the new program,
    // m_manifest describes it and is signed with the secret key, and the Updator gets the public
    // key. They must be ready before writers() runs, because it copies them into the planted
    // files.
    ReleaseSignature::KeyPair m_key;
    QByteArray m_signedNew;
    QByteArray m_manifest;
    std::unique_ptr<TestProgram> m_program; // the state a PDF is drawn from
};

void TestEveryWriter::initTestCase()
{
#ifdef Q_OS_LINUX
    ScratchMount::keepMountsPrivate();
#endif
    // The source of the copy, backup and restore rows: 40 records of 'n'. It differs from what
    // those rows plant at their targets, so a write that went through would show in the
    // comparison.
    QVERIFY(plantFile(m_sources.filePath(u"Clinic/Files/DBI/Docts.vorq"_s),
                      records(DoctorRecord::Length, 40, 'n')));
    m_key = ReleaseSignature::generateKeyPair();
    m_signedNew = QByteArray(20000, 'x');
    m_manifest
        = ReleaseManifest::describe(m_signedNew, QVersionNumber(999)).signedText(m_key.secretKey);

    m_program = std::make_unique<TestProgram>();
    ProgramState &state = *m_program->state;
    state.PageLayout = {210, 148, 35, 120, 25};
    state.DoctorTable[1].Name.setText(u"د. هاني سمير"_s);
    state.DoctorTable[1].Mobile.setText(u"01222222222"_s);
    state.PatientTable[1].Name.setText(u"منى عادل"_s);
    state.PatientTable[1].Mobile.setText(u"01011111111"_s);
    state.Drugs[5].TradeName.setText(u"AUGMENTIN 625 MG 10 F.C.TABS."_s);
    // Record 1 is the one the PDF row prints. It refers to the tables by value: the two mobile
    // numbers equal those of patient 1 and doctor 1, and drug number 5 is the entry filled in
    // above. Change them together.
    PrescriptionRecord &p = state.PrescriptionTable[1];
    p.PatientMobile.setText(u"01011111111"_s);
    p.DoctorMobile.setText(u"01222222222"_s);
    p.PrescDate.setValue(45366.5);
    // The same digits as the PDF's file name in writers().
    p.SerialNo.setValue(240315120000.0);
    p.DrugNo[1].setValue(5);
    p.Dose[1].setText(u"قرص كل 12 ساعة"_s);
}

// A row names only what it needs; the rest keep their defaults (GCC 12 warns about that even for
// designated initializers).
#ifdef __GNUC__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// Called once to name the data rows and again in every test run, which then picks its row by
// position. The list must therefore come out in the same order each time, and nothing in it may
// depend on the condition. The writes run later, so lambdas that capture this read the members at
// that time.
QList<Writer> TestEveryWriter::writers()
{
    QList<Writer> rows;
    const QByteArray oldTemplate = records(PrescriptionRecord::Length, 1, 't');
    rows.append({.name = u"template"_s,
                 .planted = {{u"Templates/flu.rosh"_s, oldTemplate}},
                 .target = u"Templates/flu.rosh"_s,
                 .temporary = u"Templates/flu.rosh.new"_s,
                 .write = [](const QString &folder) {
                     PrescriptionRecord buffer{};
                     PrescriptionRecord prescription{};
                     prescription.ClinicalCase.setText(u"flu"_s);
                     return Templates::Save(buffer, prescription, folder + u"/Templates/"_s,
                                            u"flu"_s);
                 }});
    rows.append({.name = u"lab captions"_s,
                 .planted = {{u"capto.vorq"_s, "Ca^Urea^\r\n"}},
                 .target = u"capto.vorq"_s,
                 .temporary = u"capto.vorq.new"_s,
                 .write = [](const QString &folder) {
                     LabCaptions captions(folder + u"/capto.vorq"_s);
                     // A failed load is handed back as it is. The checks of path and reason then
                     // show it, instead of it passing for a refused write.
                     if (IoStatus loaded = captions.load(); !loaded)
                         return loaded;
                     return captions.rename(2, QString(200, u'K'));
                 }});
    rows.append({.name = u"lab values (prescription record)"_s,
                 .planted = {{u"Presc.vorq"_s, records(PrescriptionRecord::Length, 1, 'p')}},
                 .target = u"Presc.vorq"_s,
                 .write = [](const QString &folder) {
                     PrescriptionStore table(folder + u"/Presc.vorq"_s, 10);
                     if (IoStatus loaded = table.loadAll(); !loaded)
                         return loaded;
                     // The planted file holds one record, so saving number n has to make it grow.
                     const int n = recordPastTheEnd<PrescriptionRecord>();
                     LabEntries::LabForm typed;
                     typed.values[0] = u"12.5"_s;
                     // "not stored" is not a system reason, so if the form is turned down the test
                     // fails on the reason instead of counting this as a refused write.
                     if (!LabEntries::StoreLabs(table[n], typed))
                         return IoStatus::failure(table.path(), u"not stored"_s);
                     table[n].PatientMobile.setText(u"01011111111"_s);
                     return SavePrescription(table, n);
                 }});
    rows.append({.name = u"patient record"_s,
                 .planted = {{u"Pat.vorq"_s, records(PatientRecord::Length, 1, 'a')}},
                 .target = u"Pat.vorq"_s,
                 .write = [](const QString &folder) {
                     // The table is not loaded here: only record n is filled and saved, and the
                     // planted first record must stay as it is in the file.
                     PatientStore table(folder + u"/Pat.vorq"_s, 20);
                     const int n = recordPastTheEnd<PatientRecord>();
                     table[n].Name.setText(u"منى عادل"_s);
                     return SavePatient(table, n);
                 }});
    rows.append({.name = u"doctor record"_s,
                 .planted = {{u"Docts.vorq"_s, records(DoctorRecord::Length, 1, 'd')}},
                 .target = u"Docts.vorq"_s,
                 .write = [](const QString &folder) {
                     DoctorStore table(folder + u"/Docts.vorq"_s, 30);
                     const int n = recordPastTheEnd<DoctorRecord>();
                     table[n].Name.setText(u"Hany"_s);
                     return SaveDoctor(table, n);
                 }});
    rows.append({.name = u"drug record"_s,
                 .planted = {{u"Remede.vorq"_s, records(DrugRecord::Length, 1, 'r')}},
                 .target = u"Remede.vorq"_s,
                 .write = [](const QString &folder) {
                     DrugStore table(folder + u"/Remede.vorq"_s, 10);
                     const int n = recordPastTheEnd<DrugRecord>();
                     table[n].TradeName.setText(u"PANADOL"_s);
                     return SaveDrug(table, n);
                 }});
    rows.append({.name = u"page layout (PI.PCL)"_s,
                 .planted = // Empty: the first save makes the file grow.
                 {{u"PI.PCL"_s, QByteArray()}},
                 .target = u"PI.PCL"_s,
                 .write = [](const QString &folder) {
                     return SavePageLayout(folder + u"/PI.PCL"_s, {210, 148, 35, 120, 25});
                 }});
    rows.append({.name = u"text file (WriteTextFile)"_s,
                 .planted = {{u"Help.txt"_s, "old help\r\n"}},
                 .target = u"Help.txt"_s,
                 .temporary = u"Help.txt.new"_s,
                 .write = [](const QString &folder) {
                     return Kolvo::WriteTextFile(folder + u"/Help.txt"_s, QString(5000, u'h'));
                 }});
    rows.append({.name = u"case list (WriteLines)"_s,
                 .planted = {{u"Diseases.vorq"_s, "flu\r\ncold\r\n"}},
                 .target = u"Diseases.vorq"_s,
                 .temporary = u"Diseases.vorq.new"_s,
                 .write = [](const QString &folder) {
                     // The first two lines are those already in the file; 500 more follow, so a
                     // write that got through could not leave the old bytes.
                     QStringList cases{u"flu"_s, u"cold"_s};
                     for (int i = 0; i < 500; ++i)
                         cases << u"حالة %1"_s.arg(i);
                     return Kolvo::WriteLines(folder + u"/Diseases.vorq"_s, cases);
                 }});
    rows.append({.name = u"CSV export (WriteCsvFile)"_s,
                 .planted = {{u"list.csv"_s, "a,b\r\n"}},
                 .target = u"list.csv"_s,
                 .temporary = u"list.csv.new"_s,
                 .write = [](const QString &folder) {
                     QList<QStringList> table;
                     for (int i = 0; i < 500; ++i)
                         table.append({u"اسم %1"_s.arg(i), QString::number(i)});
                     return Kolvo::WriteCsvFile(folder + u"/list.csv"_s, table);
                 }});
    rows.append({.name = u"accounts export"_s,
                 .planted = {{u"accounts.csv"_s, "old,1\r\n"}},
                 .target = u"accounts.csv"_s,
                 .temporary = u"accounts.csv.new"_s,
                 .write = [](const QString &folder) {
                     // The total is kept equal to the sum of the lines: 300 times 150 gives 45000.
                     Accounts::Listing listing;
                     for (int i = 1; i <= 300; ++i) {
                         listing.lines.append({i, u"منى عادل"_s, u"هاني"_s, 150.0,
                                               Accounts::AmountText(150), QDate(2024, 3, 15)});
                         listing.total += 150;
                     }
                     return Kolvo::WriteCsvFile(folder + u"/accounts.csv"_s,
                                                Accounts::CsvRows(listing));
                 }});
    // Ten whole records and then four bytes that make no record. The comparison after the failed
    // import covers those too, so the old file must be kept byte for byte and not written again
    // from the table.
    rows.append({.name = u"catalogue import (ReplaceDrugCatalogue)"_s,
                 .planted = {{u"Remede.vorq"_s, records(DrugRecord::Length, 10, 'r') + "tail"}},
                 .target = u"Remede.vorq"_s,
                 .temporary = u"Remede.vorq.new"_s,
                 .write =
                     [](const QString &folder) {
                         DrugStore drugs(folder + u"/Remede.vorq"_s, 10);
                         if (IoStatus loaded = drugs.loadAll(); !loaded)
                             return loaded;
                         // The change is made in a copy, which is then moved in. After a failed
                         // import, record 3 of drugs must still hold its old name; the check below
                         // returns "memory changed" if it does not, and that fails the test.
                         DrugStore next = drugs;
                         next[3].TradeName.setText(u"PANADOL"_s);
                         const QDateTime now(QDate(2024, 3, 15), QTime(14, 5));
                         const CatalogueReplacement replaced = ReplaceDrugCatalogue(
                             drugs, std::move(next), now, folder + u"/Catalogue/"_s);
                         // The memory table changes only with the file.
                         if (!replaced.status && drugs[3].TradeName.text() == u"PANADOL"_s)
                             return IoStatus::failure(drugs.path(), u"memory changed"_s);
                         return replaced.status;
                     },
                 .alsoNamed = {u"Remede-*.bak"_s}});
    rows.append({.name = u"copy (CopyFileSafely)"_s,
                 .planted = {{u"copy/Docts.vorq"_s, "earlier copy"}},
                 .target = u"copy/Docts.vorq"_s,
                 .temporary = u"copy/Docts.vorq.new"_s,
                 .write = [this](const QString &folder) {
                     // The source lies in m_sources, outside the folder under test, so it stays
                     // readable while the target's disk is full or read-only.
                     return Kolvo::CopyFileSafely(
                         m_sources.filePath(u"Clinic/Files/DBI/Docts.vorq"_s),
                         folder + u"/copy/Docts.vorq"_s);
                 }});
    rows.append({.name = u"backup (FolderCopy)"_s,
                 .planted = {{u"backup/Clinic/Files/DBI/Docts.vorq"_s, "earlier backup"}},
                 .target = u"backup/Clinic/Files/DBI/Docts.vorq"_s,
                 .temporary = u"backup/Clinic/Files/DBI/Docts.vorq.new"_s,
                 .write =
                     [this](const QString &folder) {
                         FolderCopy copy(m_sources.filePath(u"Clinic"_s), folder + u"/backup"_s);
                         return answered(copy.run(),
                                         folder + u"/backup/Clinic/Files/DBI/Docts.vorq"_s);
                     },
                 .answersOnlyYesOrNo = true});
    // The summary lies beside the folder it describes: for backup/Clinic/ it is
    // backup/Clinic.summary. The second planted file gives the backup some content and must keep
    // its bytes as well.
    rows.append({.name = u"backup summary (Backup::WriteSummary)"_s,
                 .planted = {{u"backup/Clinic.summary"_s, "an earlier summary\r\n"},
                             {u"backup/Clinic/Files/DBI/Docts.vorq"_s, "earlier backup"}},
                 .target = u"backup/Clinic.summary"_s,
                 .temporary = u"backup/Clinic.summary.new"_s,
                 .write = [](const QString &folder) {
                     return Backup::WriteSummary(folder + u"/backup/Clinic/"_s);
                 }});
    rows.append({.name = u"restore of a backup's Files (Restore::ReplaceFiles)"_s,
                 .planted = {{u"Clinic/Files/DBI/Docts.vorq"_s, "the program's doctors"}},
                 .target = u"Clinic/Files/DBI/Docts.vorq"_s,
                 .write =
                     [this](const QString &folder) {
                         const QString program = folder + u"/Clinic/"_s;
                         // Both sides have the same layout, a Clinic folder with
                         // Files/DBI/Docts.vorq in it, so a restore that went through would
                         // replace the planted doctors with the 40 records from m_sources.
                         const IoStatus restored
                             = Restore::ReplaceFiles(program, m_sources.filePath(u"Clinic"_s));
                         // The program's Files as it was, and no staging folder left behind.
                         if (QFileInfo::exists(Restore::StagingFolder(program)))
                             return IoStatus::failure(Restore::StagingFolder(program), u"left"_s);
                         return restored;
                     },
                 // The staged copy it stopped at.
                 .alsoNamed = {u"Clinic/Files.restore/Files"_s, u"Clinic/Files.restore/Files/DBI"_s,
                               u"Clinic/Files.restore/Files/DBI/Docts.vorq"_s},
                 .wholeFolder = true});
    rows.append({.name = u"update file (writeExecutable)"_s,
                 .planted = {{u"reno"_s, "old program"}},
                 .target = u"reno"_s,
                 .temporary = u"reno.new"_s,
                 .write =
                     [this](const QString &folder) {
                         const QString path = folder + u"/reno"_s;
                         return answered(UpdateFiles::writeExecutable(path, m_signedNew), path);
                     },
                 .answersOnlyYesOrNo = true});
    // Besides the count itself, the new program and its signed manifest are planted, because
    // without them there is no update step that could fail. Their names, "new" and "new.manifest",
    // do not match the "*.new" search for leftovers in the test.
    rows.append({.name = u"update failures count (Updator)"_s,
                 .planted = {{u"update-failures.txt"_s, "1\nreno\n0\n"},
                             {u"new"_s, m_signedNew},
                             {u"new.manifest"_s, m_manifest}},
                 .target = u"update-failures.txt"_s,
                 .temporary = u"update-failures.txt.new"_s,
                 .write =
                     [this](const QString &folder) {
                         Updator::Setup setup;
                         setup.programFolder = folder + u'/';
                         setup.ownName = u"Quorvel"_s;
                         setup.properName = u"Quorvel"_s;
                         // Must be the other half of the key that signed m_manifest.
                         setup.publicKey = m_key.publicKey;
                         setup.predecessorWaitMs = 0;
                         // The step fails after the copy, so that one more failure is counted: from
                         // one before, the user hears of it only when the count could not be kept.
                         setup.startProgram = [](const QString &) { return false; };
                         Updator updator(setup);
                         const Updator::Outcome outcome = updator.RunUpdator();
                         // The message stands for a count that could not be kept, so the answer is
                         // turned round: told means not written.
                         bool told = false;
                         for (const Updator::Message &message : outcome.messages)
                             told = told || message.text.contains(u"تعذر إكمال تحديث البرنامج"_s);
                         return answered(!told, folder + u"/update-failures.txt"_s);
                     },
                 .answersOnlyYesOrNo = true,
                 // A start takes the one-copy lock before any update step; a folder where no
                 // lock can be made stops it there (the lock's own tests cover that).
                 .linksOnly = true});
    rows.append(
        {.name = u"prescription PDF"_s,
         .planted = {{u"240315120000.pdf"_s, "%PDF old"}},
         .target = u"240315120000.pdf"_s,
         .temporary = u"240315120000.pdf.new"_s,
         .write = [this](const QString &folder) {
             const QString path = folder + u"/240315120000.pdf"_s;
             // Has to exist before the call below, since the failure is read from the messages it
             // collects.
             MessageBox::Recorder messages;
             if (PrescriptionPrinter::SavePrescriptionPdf(*m_program->state, 1, path, nullptr))
                 return IoStatus();
             // The message names the file and gives the reason.
             const QString told = messages.texts.join(u'\n');
             // Stays empty if the message names neither file, and the check of the path then
             // fails.
             QString named;
             // The order matters. A message about the .new file also contains the plain path, so
             // both match, and the later match must be the longer name. The other way round, a
             // link at the temporary name would be reported as the target.
             for (const QString &file : {path, path + u".new"_s}) {
                 if (told.contains(QDir::toNativeSeparators(file)))
                     named = file;
             }
             return IoStatus::failure(named, told);
         }});
    return rows;
}
#ifdef __GNUC__
#pragma GCC diagnostic pop
#endif

void TestEveryWriter::refusesAndKeepsTheOldBytes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("conditionNumber");
    // QTest runs initTestCase() before this, so the key, the manifest and the sources are ready.
    const QList<Writer> all = writers();
    for (qsizetype row = 0; row < all.size(); ++row) {
        // A writer with a temporary name gets all five conditions and one that writes in place
        // gets four. A linksOnly row with a temporary name is left with two, and a wholeFolder row
        // with three.
        for (Condition condition : {Condition::FullDisk, Condition::SizeLimit, Condition::ReadOnly,
                                    Condition::LinkAtTarget, Condition::LinkAtTemporary}) {
            if (condition == Condition::LinkAtTemporary && all[row].temporary.isEmpty())
                continue; // written in place: no temporary name
            const bool link
                = condition == Condition::LinkAtTarget || condition == Condition::LinkAtTemporary;
            if (all[row].linksOnly && !link)
                continue;
            if (all[row].wholeFolder && link)
                continue;
            const QString name = all[row].name + u", "_s + conditionName(condition);
            // Only the position of the writer goes into the data table, as a Writer holds
            // functions and is not a type the table knows.
            QTest::newRow(qPrintable(name)) << int(row) << int(condition);
        }
    }
}

void TestEveryWriter::refusesAndKeepsTheOldBytes()
{
#ifndef Q_OS_LINUX
    // On other systems the rows are still listed, but each one is skipped.
    QSKIP("needs Linux mounts, links and file size limits");
#else
    QFETCH(int, row);
    QFETCH(int, conditionNumber);
    const auto condition = Condition(conditionNumber);
    const Writer writer = writers().at(row);

    QTemporaryDir place;
    QTemporaryDir outside; // where planted links lead
    const QString folder = place.filePath(u"folder"_s);
    QVERIFY(QDir().mkpath(folder));
    // Declared after place, so it is destroyed first, before place removes the folder it is
    // mounted on.
    std::unique_ptr<ScratchMount> mount;
    if (condition == Condition::FullDisk || condition == Condition::ReadOnly) {
        // Mounted before anything is planted: a mount made later would hide the files already in
        // the folder.
        mount = std::make_unique<ScratchMount>(folder, 1 << 20);
        // Mounting needs rights that a build machine may not give. The row is then skipped, not
        // failed.
        if (!mount->mounted())
            QSKIP(qPrintable(u"no tmpfs can be mounted here: "_s + mount->error()));
    }

    // The folder as it was: the planted files, or links to copies of them outside.
    QMap<QString, QByteArray> outsideBytes; // link target -> bytes it must keep
    for (auto file = writer.planted.cbegin(); file != writer.planted.cend(); ++file) {
        const QString path = folder + u'/' + file.key();
        // Only the target becomes a link; the row's other files are planted as plain files.
        if (condition == Condition::LinkAtTarget && file.key() == writer.target) {
            const QString away = outside.filePath(u"target"_s);
            // The file outside gets the same bytes as the target would have, so the writer reads
            // what it expects through the link, and the comparison after the write holds for both
            // paths.
            QVERIFY(plantFile(away, file.value()));
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QVERIFY(QFile::link(away, path));
            outsideBytes.insert(away, file.value());
        } else {
            QVERIFY(plantFile(path, file.value()));
        }
    }
    // Kept empty for a writer without a temporary name; otherwise it would be the folder itself
    // with a slash, and the checks below would look at that.
    const QString temporary
        = writer.temporary.isEmpty() ? QString() : folder + u'/' + writer.temporary;
    if (condition == Condition::LinkAtTemporary) {
        const QString away = outside.filePath(u"temporary"_s);
        QVERIFY(plantFile(away, "outside, not the program's"));
        // The folder of the link is already there, because the target planted above lies in the
        // same one.
        QVERIFY(QFile::link(away, temporary));
        outsideBytes.insert(away, "outside, not the program's");
    }
    // Filling the disk and making it read-only come last, as planting needs both space and the
    // right to write.
    if (condition == Condition::FullDisk)
        QVERIFY(fillDisk(folder));
    if (condition == Condition::ReadOnly)
        QVERIFY2(mount->makeReadOnly(), qPrintable(mount->error()));

    IoStatus status;
    if (condition == Condition::SizeLimit) {
        // Lives only for this block, so the limit holds for the write and not for the checks and
        // the test log that follow.
        const FileSizeLimit limit(1);
        QVERIFY(limit.active());
        status = writer.write(folder);
    } else {
        status = writer.write(folder);
    }

    // Checked first: a writer that reports success here has hidden the failure from its caller,
    // whatever the files look like.
    QVERIFY2(!status.ok(), "the write was reported as done");
    // The old bytes, exactly; a planted link is still that link.
    for (auto file = writer.planted.cbegin(); file != writer.planted.cend(); ++file) {
        const QString path = folder + u'/' + file.key();
        QVERIFY2(bytesOf(path) == file.value(), qPrintable(file.key()));
        // True for one file at most, the target under LinkAtTarget. A writer that replaced the
        // link by a plain file would keep the bytes outside but fail here.
        const bool linked = condition == Condition::LinkAtTarget && file.key() == writer.target;
        QCOMPARE(QFileInfo(path).isSymLink(), linked);
    }
    // Nothing outside the folder was touched.
    for (auto away = outsideBytes.cbegin(); away != outsideBytes.cend(); ++away)
        QCOMPARE(bytesOf(away.key()), away.value());
    // Catches new files beside the link's destination, such as a temporary file made there. The
    // expected count is 1 under a link condition and 0 otherwise.
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
             outsideBytes.size());
    // No half-written temporary file is left behind.
    if (!temporary.isEmpty())
        QCOMPARE(QFileInfo(temporary).isSymLink(), condition == Condition::LinkAtTemporary);
    // Searches the whole folder, so that a temporary file under some other name ending in .new is
    // found too. The only one allowed is the planted link.
    QDirIterator left(folder, {u"*.new"_s}, QDir::Files | QDir::System,
                      QDirIterator::Subdirectories);
    while (left.hasNext()) {
        const QString path = left.next();
        QVERIFY2(QFileInfo(path).isSymLink(), qPrintable(path));
    }

    if (writer.answersOnlyYesOrNo)
        return;
    // Which file, and the system's reason.
    const QString target = folder + u'/' + writer.target;
    // For a link at the temporary name the failure must name that file, because that is where the
    // user has to look. In the other conditions it names the target, even when the bytes were
    // going to the temporary file.
    QStringList named{condition == Condition::LinkAtTemporary ? temporary : target};
    for (const QString &also : writer.alsoNamed)
        named << folder + u'/' + also;
    bool isNamed = false;
    for (const QString &pattern : std::as_const(named)) {
        // The match serves the wildcards in alsoNamed, such as Remede-*.bak. The plain comparison
        // cleans both sides first, so a doubled slash in a writer's path makes no difference.
        isNamed = isNamed || QDir::match(pattern, QDir::cleanPath(status.path()))
            || QDir::cleanPath(status.path()) == QDir::cleanPath(pattern);
    }
    QVERIFY2(isNamed, qPrintable(status.path()));
    QString reason;
    // For the disk and the size limit the system's own words are expected. A link is refused by
    // the program itself, so there the text is its own.
    switch (condition) {
    case Condition::FullDisk:
        reason = qt_error_string(ENOSPC);
        break;
    case Condition::SizeLimit:
        reason = FileSizeLimit::reason();
        break;
    case Condition::ReadOnly:
        reason = qt_error_string(EROFS);
        break;
    case Condition::LinkAtTarget:
    case Condition::LinkAtTemporary:
        reason = u"الملف رابط"_s;
        break;
    }
    // Contained, not equal: the PDF row, for one, passes the whole text of its messages as the
    // reason.
    QVERIFY2(status.reason().contains(reason), qPrintable(status.reason()));
#endif
}

QTEST_MAIN(TestEveryWriter)
#include "tst_everywriter.moc"
