// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/ScratchMount.h"
#include "common/TestProgram.h"
#include "core/app/BackupTree.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/drugs/ModDrugEye.h"
#include "core/drugs/ModDrugs.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// DrugRecord offsets.
constexpr int TradeName = 0, GenericName = 50, Company = 80, Price = 120, Units = 124, Shape = 1126,
              Pharmacology = 1150, Strips = 1374, Alternative = 1383, DrugLength = 1433;
// Outside record offsets.
constexpr int EyeName = 0, EyeGeneric = 100, EyeCompany = 400, EyePrice = 600, EyeStrips = 604,
              EyeUnits = 708, EyeShape = 1810, EyePharma = 2122, EyeLength = 2229;

// A catalogue record with a drug, an alternative and every reserved byte set.
QByteArray oldDrug(int n)
{
    // The start value 0x5A stays in the bytes no call below writes, such as 126 to 1125 between
    // Units and Shape, so an import that cleared or moved reserved bytes would fail the
    // comparison. The number in the trade name and the alternative tells the records apart: a
    // record put in the wrong slot shows at once.
    return RecordFixture(DrugLength, char(0x5A))
        .text(TradeName, 50, "OLD DRUG " + QByteArray::number(n))
        .text(GenericName, 30, "OLD GENERIC")
        .text(Company, 40, "OLD COMPANY")
        .single(Price, 99.f)
        .int16(Units, 7)
        .text(Shape, 20, "OLD SHAPE")
        .text(Pharmacology, 100, "OLD CLASS")
        .single(Strips, 3.f)
        .text(Alternative, 50, "LINKED " + QByteArray::number(n));
}

// Old drug n after an outside record with nothing but zero bytes in the fields the import reads:
// a free record, whose alternative would otherwise pass to the next drug added there.
RecordFixture emptiedDrug(int n)
{
    // Starts from the whole of oldDrug(n), so the reserved bytes stay 0x5A, and then blanks the
    // known fields. The two kinds of blank differ: trade name and alternative become spaces, as
    // the store writes an empty text, while the other fields hold the zero bytes taken from the
    // outside record. It returns the fixture rather than the bytes so that a caller can set
    // further fields on top.
    return std::move(RecordFixture(DrugLength)
                         .raw(0, oldDrug(n))
                         .text(TradeName, 50, "")
                         .text(Alternative, 50, "")
                         .fill(GenericName, 30, '\0')
                         .fill(Company, 40, '\0')
                         .single(Price, 0.f)
                         .int16(Units, 0)
                         .fill(Shape, 20, '\0')
                         .fill(Pharmacology, 100, '\0')
                         .single(Strips, 0.f));
}

// Records count from 1, as in the store: with a length of 1433, record 2 is bytes 1433 to 2865.
// Past the end of the file mid() gives fewer bytes or none, so a short file fails the comparison
// instead of reading beyond it.
QByteArray recordOf(const QByteArray &file, int n, int length)
{
    return file.mid(qsizetype(n - 1) * length, length);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once for
// each row of that partner. The tests that touch a catalogue build a TestProgram of their own, so
// no test relies on files or a clock setting left by another.
class TestDrugEye : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void normalise_data();
    void normalise();
    void stripPackCount_data();
    void stripPackCount();
    void importKeepsReservedBytesAndTheSameDrugsAlternative();
    void refusesFilesOfNoWholeRecord_data();
    void refusesFilesOfNoWholeRecord();
    void failedWriteLeavesCatalogueAsItWas();
    void replacementKeepsBytesPastTheLastRecord();
    void everyCopyGoesIntoTheBackupTree();
    void treeThatCannotBeWrittenKeepsTheCopiesBeside_data();
    void treeThatCannotBeWrittenKeepsTheCopiesBeside();
    void stoppedFillReportsIt();
};

void TestDrugEye::initTestCase()
{
#ifdef Q_OS_LINUX
    // Qt Test calls initTestCase once before the other slots, so this comes ahead of the
    // ScratchMount that the full disk row makes.
    ScratchMount::keepMountsPrivate();
#endif
}

// Expected names are compared with their spaces. A removed count leaves the space before it and
// the space put before the word, hence the double gaps: "ABC 500MG 20 TABLETS" becomes "ABC 500MG
// " plus " TAB.".
void TestDrugEye::normalise_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("count before TABLETS") << u"ABC 500MG 20 TABLETS"_s << u"ABC 500MG  TAB."_s;
    // With F.C. gone, 14 stands directly before TAB and is taken as a pack count. In the other
    // order the F.C. between them would keep the 14 in the name.
    QTest::newRow("coating removed first") << u"ABC 1GM 14 F.C. TAB"_s << u"ABC 1GM  TAB"_s;
    // One number can go in two steps: "120 TAB" loses its 20 and becomes "1 TAB", which then loses
    // the 1. The row "12 then 1" takes 112 apart in the same way.
    QTest::newRow("20 TAB before 1 TAB") << u"ABC 120 TAB"_s << u"ABC  TAB"_s;
    QTest::newRow("lower case") << u"abc 10 tab"_s << u"abc  TAB"_s;
    // Both words go and the space between them stays: the result is not trimmed at the end. Spaces
    // around the incoming name do go, as the row "cleaned first" shows.
    QTest::newRow("only removed words") << u"F.C. COATED"_s << u" "_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("cleaned first") << u"  ABC 20 TAB  "_s << u"ABC  TAB"_s;
    // TABLETS turns into "TAB.", which with the full stop already there makes "TAB..", and the
    // doubled stop is then reduced to one.
    QTest::newRow("TABLETS. then ..") << u"ABC TABLETS."_s << u"ABC TAB."_s;
    // SUGAR COATED has to go as a pair. Taking COATED alone would leave SUGAR behind, as FILM is
    // left behind in the film coated row below.
    QTest::newRow("SUGAR COATED whole") << u"X SUGAR COATED TAB"_s << u"X  TAB"_s;
    QTest::newRow("12 then 1") << u"X 112 TAB"_s << u"X  TAB"_s;
    // Names from the Egyptian drug list.
    QTest::newRow("real: F.C.T") << u"2HC F.C.T 20 TABLETS"_s << u"2HC T  TAB."_s;
    QTest::newRow("real: F.C.TABS")
        << u"1 2 3 (ONE TWO THREE) 20 F.C.TABS."_s << u"1 2 3 (ONE TWO THREE)  TABS."_s;
    // A volume goes together with its unit, unlike a pack count, whose word stays. The space
    // before 120 is left at the end of the name.
    QTest::newRow("real: volume") << u"1 2 3 (ONE TWO THREE) SUSP. 120 ML"_s
                                  << u"1 2 3 (ONE TWO THREE) SUSP. "_s;
    // 60 is not among the counts that are removed, and its last digit is not taken as a count
    // either, so the name comes back as it was.
    QTest::newRow("real: 60 stays")
        << u"5-HT 200 MG 60 CAPS. (ILLEGAL IMPORT)"_s << u"5-HT 200 MG 60 CAPS. (ILLEGAL IMPORT)"_s;
    QTest::newRow("real: caps") << u"A-VITON 50.000 I.U. 20 CAPS."_s
                                << u"A-VITON 50.000 I.U.  CAPS."_s;
    // Only the 5 before AMP goes. The ML in "10MG/ML" has no number directly before it, so the
    // strength stays whole.
    QTest::newRow("real: amp") << u"ADCOKION 10MG/ML 5 AMP. FOR I.M. INJ."_s
                               << u"ADCOKION 10MG/ML  AMP. FOR I.M. INJ."_s;
    QTest::newRow("real: sachets")
        << u"ACC 200MG 20 SACHETS (N/A)"_s << u"ACC 200MG  SACHETS (N/A)"_s;
    // A count must stand directly before its pack word: RECTAL between 5 and SUPP keeps the 5.
    QTest::newRow("real: word between")
        << u"ABIMOL 300MG 5 RECTAL SUPP."_s << u"ABIMOL 300MG 5 RECTAL SUPP."_s;
    // Removing COATED leaves two spaces between 20 and TAB, which the count removal still accepts
    // as one gap.
    QTest::newRow("real: coated") << u"ABILAXINE 5 MG 20 COATED TAB."_s
                                  << u"ABILAXINE 5 MG  TAB."_s;
    // COATED goes but FILM stays, and so stands between 30 and TAB: the count is kept, and the
    // double gap is where COATED was.
    QTest::newRow("real: film coated") << u"ACILIGHT 150MG 30 FILM COATED TAB. (CANCELLED)"_s
                                       << u"ACILIGHT 150MG 30 FILM  TAB. (CANCELLED)"_s;
    QTest::newRow("real: F.C.TABS 14") << u"AUGRAM 1 GM 14 F.C.TABS."_s << u"AUGRAM 1 GM  TABS."_s;
    QTest::newRow("real: soft gelatin")
        << u"ADAPTAN 300 MG 10 SOFT GELATIN CAP."_s << u"ADAPTAN 300 MG  CAP."_s;
    // Two spaces already stand before the 30. They stay, and the one put before the word makes
    // three.
    QTest::newRow("real: two gaps") << u"ADVANCED OMEGA 3 2350 MG  30 SOFT GELATIN CAPSULES"_s
                                    << u"ADVANCED OMEGA 3 2350 MG   CAPSULES"_s;
    QTest::newRow("real: 60 TAB") << u"ADWIBONE 60 TAB"_s << u"ADWIBONE 60 TAB"_s;
    QTest::newRow("real: 80 GRAM") << u"ACNESEPT 80 GRAM SOAP"_s << u"ACNESEPT 80 GRAM SOAP"_s;
}

void TestDrugEye::normalise()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(NormaliseDrugEyeName(name), expected);
}

// The gap between number and word may be zero to four spaces; whatever its width, number and gap
// give way to one space before the word.
void TestDrugEye::stripPackCount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no gap") << u"X 100CAP"_s << u"CAP"_s << u"X  CAP"_s;
    QTest::newRow("four spaces") << u"X 5    TAB"_s << u"TAB"_s << u"X  TAB"_s;
    // One space beyond the widest gap accepted, so the name must come back untouched.
    QTest::newRow("five spaces stay") << u"X 5     TAB"_s << u"TAB"_s << u"X 5     TAB"_s;
    QTest::newRow("other word") << u"X 20 CAP"_s << u"TAB"_s << u"X 20 CAP"_s;
    // Letter case is ignored in the match, and the word is written back as it was passed in: "2
    // SUPP" becomes " SUPP", and "3 supp" becomes " SUPP" after the space that was already there.
    QTest::newRow("every occurrence") << u"2 SUPP 3 supp"_s << u"SUPP"_s << u" SUPP  SUPP"_s;
}

void TestDrugEye::stripPackCount()
{
    QFETCH(QString, name);
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QCOMPARE(StripPackCount(name, word), expected);
}

// Takes an import through its whole path: read the outside file, fill a copy of the store, replace
// the catalogue, then compare the written file record by record. Outside record n goes into slot
// n, so each of the five old drugs meets one case: a full record, an empty name, code page bytes,
// the same drug again, and no outside record at all.
void TestDrugEye::importKeepsReservedBytesAndTheSameDrugsAlternative()
{
    TestProgram program;
    DrugStore &Drugs = program.state->Drugs;
    QByteArray catalogue;
    for (int n = 1; n <= 5; ++n)
        catalogue += oldDrug(n);
    // The file holds just five records although the store has MaxDrugs slots. Loading accepts
    // that, and the slots beyond the file are free.
    QVERIFY(writeWholeFile(Drugs.path(), catalogue));
    QVERIFY(LoadDrugs(Drugs).ok());

    // Bytes the import must not read are set, so that reading them would show.
    const QByteArray full
        = RecordFixture(EyeLength, char(0xAB))
              .text(EyeName, 100, "ZYRTEC 10MG 20 F.C. TABLETS")
              .text(EyeGeneric, 100, "CETIRIZINE DIHYDROCHLORIDE 10 MG TABS")
              .text(EyeCompany, 100, "GLAXOSMITHKLINE CONSUMER HEALTHCARE EGYPT SAE")
              .single(EyePrice, 24.5f)
              .int16(EyeStrips, 2)
              .int16(EyeUnits, 20)
              .text(EyeShape, 94, "FILM COATED TABLETS 20")
              .text(EyePharma, 100, "ANTIHISTAMINE");
    // The name is blank but the generic name is not. The record must still take up slot 2 rather
    // than be skipped, or the later ones would move up by one.
    const QByteArray emptyName = RecordFixture(EyeLength, char(0xAB))
                                     .text(EyeName, 100, "")
                                     .text(EyeGeneric, 100, "SOMETHING")
                                     .fill(EyeCompany, 100, '\0')
                                     .single(EyePrice, 0.f)
                                     .int16(EyeStrips, 0)
                                     .int16(EyeUnits, 0)
                                     .fill(EyeShape, 94, '\0')
                                     .fill(EyePharma, 100, '\0');
    // The generic name is given as raw code page bytes with NULs after them. They have to arrive
    // unchanged: decoding the text and writing it again would put spaces where the NULs are.
    const QByteArray arabic = RecordFixture(EyeLength, '\0')
                                  .text(EyeName, 100, "panadol 500 mg 24 tab")
                                  .raw(EyeGeneric, "\xC8\xC7\xD1\xC7") // Arabic letters, NULs after
                                  .single(EyePrice, 31.75f)
                                  .int16(EyeUnits, 24);
    const QString desktop = program.dir.filePath(u"Desktop"_s);
    QVERIFY(QDir().mkpath(desktop));
    const QString path = desktop + u"/DEB.Dll"_s;
    // The drug record 4 holds already, in other letter case: its alternative stays.
    const QByteArray same = RecordFixture(EyeLength, '\0')
                                .text(EyeName, 100, "Old Drug 4")
                                .single(EyePrice, 99.f)
                                .int16(EyeUnits, 7);
    // The order here decides the slots: full goes to 1, emptyName to 2, arabic to 3 and same to 4.
    QVERIFY(writeWholeFile(path, full + emptyName + arabic + same));

    std::vector<DrugEyeRecord> records;
    QVERIFY(ReadDrugEyeFile(path, records).ok());
    // The fill works on a copy, so the program's own store holds the old drugs until the new file
    // has been written.
    DrugStore next = Drugs;
    QVERIFY(FillCatalogueFromDrugEye(next, records));
    // The filled copy is moved in, so next must not be used after this call. On success its drugs
    // become those of the program's store, as the check on Drugs[1] further down shows.
    const CatalogueReplacement replaced = ReplaceDrugCatalogue(
        Drugs, std::move(next), program.clock.now(), Backup::CatalogueFolder(*program.state));
    QVERIFY2(replaced.status.ok(), qPrintable(replaced.status.reason()));

    const QByteArray written = readWholeFile(Drugs.path());
    // The input had five records, but the replacement writes every slot: 20000 records of 1433
    // bytes make 28,660,000.
    QCOMPARE(written.size(), qsizetype(MaxDrugs) * DrugLength);
    // The name is normalised, while the longer texts are simply cut to the catalogue's widths: 30
    // bytes for the generic name, which here ends in a space, 40 for the company and 20 for the
    // shape. Strips arrives as the integer 2 and is stored as the single 2.0. The alternative is
    // blanked, because the slot now holds another drug.
    const QByteArray expected1 = RecordFixture(DrugLength)
                                     .raw(0, oldDrug(1))
                                     .text(TradeName, 50, "ZYRTEC 10MG  TAB.")
                                     .text(GenericName, 30, "CETIRIZINE DIHYDROCHLORIDE 10 ")
                                     .text(Company, 40, "GLAXOSMITHKLINE CONSUMER HEALTHCARE EGYP")
                                     .single(Price, 24.5f)
                                     .int16(Units, 20)
                                     .text(Shape, 20, "FILM COATED TABLETS ")
                                     .text(Pharmacology, 100, "ANTIHISTAMINE")
                                     .single(Strips, 2.f)
                                     .text(Alternative, 50, "");
    QCOMPARE(recordOf(written, 1, DrugLength), expected1);
    // The zero bytes of the outside company, shape and pharmacology stay zero bytes; they are not
    // turned into spaces.
    const QByteArray expected2 = emptiedDrug(2).text(GenericName, 30, "SOMETHING");
    QCOMPARE(recordOf(written, 2, DrugLength), expected2);
    const QByteArray expected3 = emptiedDrug(3)
                                     .text(TradeName, 50, "panadol 500 mg  TAB")
                                     .raw(GenericName, "\xC8\xC7\xD1\xC7")
                                     .single(Price, 31.75f)
                                     .int16(Units, 24);
    QCOMPARE(recordOf(written, 3, DrugLength), expected3);
    // The names match when letter case is ignored, so the link "LINKED 4" still belongs to the
    // drug in this slot and is kept. The new spelling of the name replaces the old one.
    const QByteArray expected4 = emptiedDrug(4)
                                     .text(TradeName, 50, "Old Drug 4")
                                     .single(Price, 99.f)
                                     .int16(Units, 7)
                                     .text(Alternative, 50, "LINKED 4");
    QCOMPARE(recordOf(written, 4, DrugLength), expected4);
    // Past the end of the outside file: emptied, reserved bytes kept.
    const QByteArray expected5 = emptiedDrug(5);
    QCOMPARE(recordOf(written, 5, DrugLength), expected5);
    // The store in memory must hold the same bytes as the file, reserved ones included, since a
    // later save writes them out from there.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&Drugs[1]), DrugLength), expected1);
    // Slot 2 has a generic name, yet it counts as free because its trade name is blank.
    QCOMPARE(FindFreeDrugSlot(Drugs), 2);

    // The old catalogue is kept beside the new one, named with the moment.
    QCOMPARE(QFileInfo(replaced.backupPath).fileName(), u"Remede-20240315-140500.bak"_s);
    QCOMPARE(readWholeFile(replaced.backupPath), catalogue);
    QVERIFY(!QFileInfo::exists(CatalogueTemporaryPath(Drugs.path())));
}

// With records of 2229 bytes the sizes are 0, 2228 and 2234: nothing at all, one byte short of a
// record, and five bytes too many.
void TestDrugEye::refusesFilesOfNoWholeRecord_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("part of one record") << EyeLength - 1;
    QTest::newRow("a record and a piece") << EyeLength + 5;
}

void TestDrugEye::refusesFilesOfNoWholeRecord()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"DEB.Dll"_s);
    QVERIFY(writeWholeFile(path, QByteArray(size, 'A')));
    // Three records are put in beforehand to show that a refused file leaves the caller's list as
    // it was, neither emptied nor partly filled.
    std::vector<DrugEyeRecord> records(3);
    const IoStatus status = ReadDrugEyeFile(path, records);
    QVERIFY(!status.ok());
    // The reason has to state the size found, so that the user can tell an empty file from a cut
    // one.
    QVERIFY2(status.reason().contains(QString::number(size)), qPrintable(status.reason()));
    QCOMPARE(records.size(), std::size_t(3));
}

void TestDrugEye::failedWriteLeavesCatalogueAsItWas()
{
    TestProgram program;
    DrugStore &Drugs = program.state->Drugs;
    const QByteArray catalogue = oldDrug(1) + oldDrug(2);
    QVERIFY(writeWholeFile(Drugs.path(), catalogue));
    QVERIFY(LoadDrugs(Drugs).ok());
    // A folder where the new catalogue would be written: the write fails, as on a full disk.
    const QString temporary = CatalogueTemporaryPath(Drugs.path());
    QVERIFY(QDir().mkpath(temporary));
    // A file inside keeps the folder from being removed as an empty one or replaced by a rename,
    // so the obstacle lasts through the whole attempt.
    QVERIFY(writeWholeFile(temporary + u"/keep"_s, "x"));

    DrugStore next = Drugs;
    next[1].TradeName.setText(u"CHANGED");
    const CatalogueReplacement replaced = ReplaceDrugCatalogue(
        Drugs, std::move(next), program.clock.now(), Backup::CatalogueFolder(*program.state));
    QVERIFY(!replaced.status.ok());
    // The status names the file that could not be written, not the catalogue.
    QCOMPARE(replaced.status.path(), temporary);
    QCOMPARE(readWholeFile(Drugs.path()), catalogue);
    // The store in memory must not run ahead of the file: after a failed write both still hold the
    // old drugs, although next already had the changed name.
    QCOMPARE(Drugs[1].TradeName.text(), u"OLD DRUG 1"_s);
    QVERIFY(QFileInfo(temporary).isDir());
}

void TestDrugEye::replacementKeepsBytesPastTheLastRecord()
{
    TestProgram program;
    // With only two slots, everything after byte 2866 of the file lies beyond the last record.
    DrugStore small(program.state->folders.dataFile(u"Small.vorq"_s), 2);
    // Longer than the pieces it is copied in, each piece different.
    QByteArray tail;
    // The loop stops at the first size of 1.5 MiB (1,572,864 bytes) or more. The counter in each
    // line makes lost, repeated or swapped pieces show up in the comparison.
    for (int i = 0; tail.size() < 3 * 1024 * 1024 / 2; ++i)
        tail += "extra bytes of another program " + QByteArray::number(i) + '\n';
    QVERIFY(writeWholeFile(small.path(), oldDrug(1) + oldDrug(2) + tail));
    QVERIFY(small.loadAll().ok());
    DrugStore next = small;
    next[2].TradeName.setText(u"NEW");
    QVERIFY(ReplaceDrugCatalogue(small, std::move(next), program.clock.now(),
                                 Backup::CatalogueFolder(*program.state))
                .status.ok());
    const QByteArray written = readWholeFile(small.path());
    QCOMPARE(written.size(), 2 * DrugLength + tail.size());
    QVERIFY(written.sliced(2 * DrugLength) == tail);
    // Apart from the trade name the record must equal the old one, reserved bytes included.
    QCOMPARE(recordOf(written, 2, DrugLength),
             RecordFixture(DrugLength).raw(0, oldDrug(2)).text(TradeName, 50, "NEW").bytes());
    // A second replacement in the same second keeps both old copies.
    QVERIFY(ReplaceDrugCatalogue(small, DrugStore(small), program.clock.now(),
                                 Backup::CatalogueFolder(*program.state))
                .status.ok());
    // The clock has not moved, so the plain name for this second is already in use and the copy
    // gets the ending -2. The first part of the name comes from the catalogue's own file, here
    // Small.
    QVERIFY(QFileInfo::exists(program.state->folders.dataFile(u"Small-20240315-140500-2.bak"_s)));
}

void TestDrugEye::everyCopyGoesIntoTheBackupTree()
{
    TestProgram program;
    ProgramState &state = *program.state;
    DrugStore small(state.folders.dataFile(u"Remede.vorq"_s), 2);
    QVERIFY(writeWholeFile(small.path(), oldDrug(1) + oldDrug(2)));
    QVERIFY(small.loadAll().ok());
    // A copy an earlier version left beside the catalogue, and a file of the clinic's own.
    QVERIFY(writeWholeFile(state.folders.dataFile(u"Remede-20240101-090000.bak"_s), "January"));
    // This name has the catalogue's prefix and ending but no moment between them, so the program
    // must not take it for one of its copies: it is neither moved nor deleted.
    QVERIFY(writeWholeFile(state.folders.dataFile(u"Remede-mine.bak"_s), "the clinic's own"));
    const QString tree = Backup::CatalogueFolder(state);
    QCOMPARE(tree, state.backupRoot + u"Quorvel_backup/Catalogue/Clinic/"_s);

    // Grows with each pass into the full list of what the tree must hold. A QMap keeps its keys
    // sorted, so they can be compared directly with the folder listing.
    QMap<QString, QByteArray> inTree{{u"Remede-20240101-090000.bak"_s, "January"}};
    const QDateTime first(QDate(2024, 3, 15), QTime(14, 5));
    const QList<std::pair<QDateTime, QString>> imports{
        {first, u"Remede-20240315-140500.bak"_s},
        {first, u"Remede-20240315-140500-2.bak"_s}, // the same second: a name of its own
        {first.addDays(1), u"Remede-20240316-140500.bak"_s},
        {first.addDays(2), u"Remede-20240317-140500.bak"_s}};
    for (qsizetype i = 0; i < imports.size(); ++i) {
        const auto &[moment, name] = imports[i];
        program.clock.set(moment);
        if (i == 3) {
            // A program folder restored from elsewhere: its copy's name is taken in the tree by
            // other bytes, which stay; it goes in under a name of its own.
            QVERIFY(writeWholeFile(state.folders.dataFile(u"Remede-20240201-080000.bak"_s), "A"));
            // The tree folder exists by the fourth pass, because the earlier imports have put
            // their copies there.
            QVERIFY(writeWholeFile(tree + u"Remede-20240201-080000.bak"_s, "B"));
            inTree.insert(u"Remede-20240201-080000.bak"_s, "B");
            inTree.insert(u"Remede-20240201-080000-2.bak"_s, "A");
        }
        // Read before the replacement: these are the bytes that the new copy must hold, both
        // beside the catalogue and in the tree.
        const QByteArray old = readWholeFile(small.path());
        DrugStore next = small;
        // A different name in each pass gives every copy different bytes, so two copies exchanged
        // or overwritten would be noticed.
        next[1].TradeName.setText(u"IMPORT %1"_s.arg(i));
        const CatalogueReplacement replaced
            = ReplaceDrugCatalogue(small, std::move(next), program.clock.now(), tree);
        QVERIFY2(replaced.status.ok(), qPrintable(replaced.status.reason()));
        QVERIFY2(replaced.treeStatus.ok(), qPrintable(replaced.treeStatus.reason()));
        QCOMPARE(replaced.backupPath, state.folders.dataFile(name));
        QCOMPARE(replaced.treePath, tree + name);
        // An empty list means that each older copy has reached the tree and none had to stay
        // beside the catalogue.
        QVERIFY(replaced.keptBeside.isEmpty());
        inTree.insert(name, old);

        // Beside the catalogue, the newest copy alone (and what the program did not make).
        QCOMPARE(entriesUnder(state.folders.DataFolder, QDir::Files),
                 (QStringList{name, u"Remede-mine.bak"_s, u"Remede.vorq"_s}));
        QCOMPARE(readWholeFile(replaced.backupPath), old);
        // In the tree, every copy ever made.
        QCOMPARE(entriesUnder(tree, QDir::Files), QStringList(inTree.keys()));
        // The names alone would not show an overwritten copy, so the contents are compared too, in
        // every pass and for the copies of earlier passes as well.
        for (auto copy = inTree.cbegin(); copy != inTree.cend(); ++copy)
            QCOMPARE(readWholeFile(tree + copy.key()), copy.value());
    }
}

void TestDrugEye::treeThatCannotBeWrittenKeepsTheCopiesBeside_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("no backup root") << u"no root"_s;
    QTest::newRow("a file where the tree starts") << u"file"_s;
    QTest::newRow("a full disk") << u"full"_s;
}

// Each row makes the backup tree unwritable in another way, imports once, then clears the obstacle
// and imports again. A failure in the tree must not fail the import, and no older copy may be
// deleted while the tree does not hold it.
void TestDrugEye::treeThatCannotBeWrittenKeepsTheCopiesBeside()
{
    QFETCH(QString, condition);
    TestProgram program;
    ProgramState &state = *program.state;
    DrugStore small(state.folders.dataFile(u"Remede.vorq"_s), 2);
    QVERIFY(writeWholeFile(small.path(), oldDrug(1) + oldDrug(2)));
    QVERIFY(small.loadAll().ok());
    const QString earlier = state.folders.dataFile(u"Remede-20240101-090000.bak"_s);
    QVERIFY(writeWholeFile(earlier, "January"));
    const QString root = state.backupRoot;
    QVERIFY(QDir().mkpath(root));
    const QString inTheWay = root + u"Quorvel_backup"_s;
    const QString filler = root + u"filler"_s;
#ifdef Q_OS_LINUX
    // Declared outside the branch so that the mount lasts through both imports. Being declared
    // after program, it is destroyed first, which ends the mount before the program's own folder
    // goes.
    std::unique_ptr<ScratchMount> mount;
#endif
    if (condition == u"no root") {
        state.backupRoot.clear();
    } else if (condition == u"file") {
        // A plain file now has the name of the tree's first folder, so that folder cannot be
        // created.
        QVERIFY(writeWholeFile(inTheWay, "in the way"));
    } else {
#ifdef Q_OS_LINUX
        // The root becomes a file system of its own of 1 MiB, small enough to fill without
        // touching the real disk.
        mount = std::make_unique<ScratchMount>(root, 1 << 20);
        if (!mount->mounted())
            QSKIP(qPrintable(u"no tmpfs can be mounted here: "_s + mount->error()));
        QFile fill(filler);
        // Unbuffered, so that write() reports a full disk at once. With a buffer the loop could go
        // on after the space had run out.
        QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (fill.write(QByteArray(4096, 'f')) > 0) { }
#else
        QSKIP("needs Linux mounts");
#endif
    }

    // The import is whole: the new catalogue in place and its copy beside it, and the caller
    // told why the tree has none.
    const QByteArray old = readWholeFile(small.path());
    DrugStore next = small;
    next[1].TradeName.setText(u"NEW"_s);
    const CatalogueReplacement replaced = ReplaceDrugCatalogue(
        small, std::move(next), program.clock.now(), Backup::CatalogueFolder(state));
    // The two results are separate: status speaks for the catalogue and its copy beside it,
    // treeStatus for the backup tree alone.
    QVERIFY2(replaced.status.ok(), qPrintable(replaced.status.reason()));
    QCOMPARE(small[1].TradeName.text(), u"NEW"_s);
    QVERIFY(readWholeFile(small.path()).startsWith("NEW "));
    QCOMPARE(replaced.backupPath, state.folders.dataFile(u"Remede-20240315-140500.bak"_s));
    QCOMPARE(readWholeFile(replaced.backupPath), old);
    QVERIFY(replaced.treePath.isEmpty());
    QVERIFY(!replaced.treeStatus.ok());
    QVERIFY(!replaced.treeStatus.reason().isEmpty());
    if (condition == u"file")
        QCOMPARE(replaced.treeStatus.path(), inTheWay);
    // Lists only the older copy that could not be moved; the copy just made is given by
    // backupPath.
    QCOMPARE(replaced.keptBeside, QStringList{earlier});
    QCOMPARE(readWholeFile(earlier), QByteArray("January"));

    // Once the tree can be written, the next import moves every copy into it.
    state.backupRoot = root;
    // At most one of these two files exists, depending on the row. QFile::remove just returns
    // false for one that is missing, so the results are not checked.
    QFile::remove(inTheWay);
    QFile::remove(filler);
    // One hour later, so the next copy is named 150500 instead of 140500 with an ending.
    program.clock.set(program.clock.now().addSecs(3600));
    const QByteArray second = readWholeFile(small.path());
    DrugStore again = small;
    again[2].TradeName.setText(u"AGAIN"_s);
    // The folder is worked out again, because it depends on backupRoot, which has only now been
    // put back.
    const QString tree = Backup::CatalogueFolder(state);
    const CatalogueReplacement moved
        = ReplaceDrugCatalogue(small, std::move(again), program.clock.now(), tree);
    QVERIFY2(moved.status.ok(), qPrintable(moved.status.reason()));
    QVERIFY2(moved.treeStatus.ok(), qPrintable(moved.treeStatus.reason()));
    QVERIFY(moved.keptBeside.isEmpty());
    // January's copy and the one from the failed attempt have both moved in, next to the one just
    // made.
    QCOMPARE(entriesUnder(tree, QDir::Files),
             (QStringList{u"Remede-20240101-090000.bak"_s, u"Remede-20240315-140500.bak"_s,
                          u"Remede-20240315-150500.bak"_s}));
    QCOMPARE(readWholeFile(tree + u"Remede-20240101-090000.bak"_s), QByteArray("January"));
    QCOMPARE(readWholeFile(tree + u"Remede-20240315-140500.bak"_s), old);
    QCOMPARE(readWholeFile(tree + u"Remede-20240315-150500.bak"_s), second);
    QCOMPARE(entriesUnder(state.folders.DataFolder, QDir::Files),
             (QStringList{u"Remede-20240315-150500.bak"_s, u"Remede.vorq"_s}));
}

void TestDrugEye::stoppedFillReportsIt()
{
    TestProgram program;
    // One record more than the catalogue has slots, though the fill is stopped long before that
    // matters.
    std::vector<DrugEyeRecord> records(std::size_t(MaxDrugs) + 1);
    DrugStore next = program.state->Drugs;
    int calls = 0;
    // The callback gets the number of records done, counted from 1, and returns whether to go on.
    // It returns true for 1 to 9 and false for 10, so there are exactly ten calls, and the fill
    // reports the stop by returning false.
    QVERIFY(!FillCatalogueFromDrugEye(next, records, [&](int done, int) {
        ++calls;
        return done < 10;
    }));
    QCOMPARE(calls, 10);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDrugEye)
#include "tst_drugeye.moc"
