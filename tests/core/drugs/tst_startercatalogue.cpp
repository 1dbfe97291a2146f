// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "core/drugs/ModDrugs.h"
#include "core/drugs/StarterCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// FileName comes from the code under test, so the tests open the packaged list under the same name
// that Locate() looks for.
QString shippedList()
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/packaging/starter/") + StarterCatalogue::FileName;
}

// This file lies outside the source tree and may be absent. The test that needs it skips its
// comparison then instead of failing.
QString realList()
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/../shared/data/egyptian-drugs.csv");
}

} // namespace

// Follows the starter list from its compressed file to filled drug records: Read() unpacks and
// parses it, InPrescribingOrder() sorts the rows by tier, Mapping() finds the columns and
// AddDrugsFromCsv() fills the store. The other tests cover where the list is looked for and which
// files are refused.
class TestStarterCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void tiers_data();
    void tiers();
    void shippedListIsThePublishersList();
    void fillingAnEmptyCatalogueKeepsMedicinesFirst();
    void foundBesideEitherPackage();
    void fileThatIsNoListIsRefused_data();
    void fileThatIsNoListIsRefused();
};

// A lower tier goes into the catalogue earlier: 0 for medicines, 1 where the class says nothing, 2
// for cosmetics and cancer medicines.
void TestStarterCatalogue::tiers_data()
{
    QTest::addColumn<QString>("drugClass");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("tier");
    QTest::newRow("antibiotic") << u"ANTIBIOTIC.QUINOLONE"_s << u"ORAL.SOLID"_s << 0;
    QTest::newRow("analgesic") << u"ANALGESIC"_s << u"ORAL.SOLID"_s << 0;
    // A class is a path with dots between its parts, and one matching part is enough: the middle
    // one makes this tier 2, though the first part names a medicine.
    QTest::newRow("hair regrowth inside another class")
        << u"ANTIHYPERTENSIVES.HAIR REGROWTH.VASODILATOR AGENTS"_s << u"TOPICAL"_s << 2;
    // CHAIR contains the letters HAIR, so a plain substring search would wrongly give tier 2 here.
    QTest::newRow("a word inside another word is no match")
        << u"ANTI-INFLAMMATORY.CHAIR"_s << u"ORAL.SOLID"_s << 0;
    QTest::newRow("skin care, lower case") << u"skin care.MOISTURIZING"_s << u"TOPICAL"_s << 2;
    QTest::newRow("cancer medicine") << u"ANTINEOPLASTIC"_s << u"INJECTION"_s << 2;
    QTest::newRow("soap of any class") << u"ANTISEPTIC"_s << u"SOAP"_s << 2;
    // A missing class is no proof of a cosmetic, so the product goes between the two groups. A
    // lone dot has only empty parts and counts the same.
    QTest::newRow("no class") << u""_s << u"ORAL.SOLID"_s << 1;
    QTest::newRow("a dot for a class") << u"."_s << u"UNKNOWN"_s << 1;
}

void TestStarterCatalogue::tiers()
{
    QFETCH(QString, drugClass);
    QFETCH(QString, route);
    QFETCH(int, tier);
    QCOMPARE(StarterCatalogue::Tier(drugClass, route), tier);
}

// The shipped copy is the publisher's file, byte for byte once uncompressed.
void TestStarterCatalogue::shippedListIsThePublishersList()
{
    Kolvo::CsvTable shipped;
    const IoStatus read = StarterCatalogue::Read(shippedList(), shipped);
    QVERIFY2(read.ok(), qPrintable(read.reason()));
    // The count includes the header in rows[0], which leaves 25070 rows of products.
    QCOMPARE(shipped.rows.size(), 25071);
    // Opened only after the checks on the shipped copy, so those still run where the publisher's
    // file is absent.
    QFile real(realList());
    if (!real.open(QIODevice::ReadOnly))
        QSKIP("the Egyptian drug list is not beside the project");
    const Kolvo::CsvTable expected = Kolvo::ParseCsv(real.readAll());
    QCOMPARE(shipped.rows, expected.rows);
    QCOMPARE(shipped.lines, expected.lines);
}

void TestStarterCatalogue::fillingAnEmptyCatalogueKeepsMedicinesFirst()
{
    Kolvo::CsvTable shipped;
    QVERIFY(StarterCatalogue::Read(shippedList(), shipped).ok());
    const Kolvo::CsvTable ordered = StarterCatalogue::InPrescribingOrder(shipped);
    // The header must stay first through the sorting, because Mapping() is given the sorted table
    // and the product loop below starts at row 1.
    QCOMPARE(ordered.rows.first(), shipped.rows.first());
    QCOMPARE(ordered.rows.size(), shipped.rows.size());
    TestProgram program;
    DrugStore &Drugs = program.state->Drugs;
    const CsvMapping mapping = StarterCatalogue::Mapping(ordered);
    QCOMPARE(mapping[CsvField::TradeName], 0);
    QCOMPARE(mapping[CsvField::Price], 6);
    QCOMPARE(mapping[CsvField::Pharmacology], 4);
    // -1 means that the list has no column for this field.
    QCOMPARE(mapping[CsvField::Shape], -1);
    const CsvImportSummary summary = AddDrugsFromCsv(Drugs, ordered, mapping, true);
    QCOMPARE(summary.added, MaxDrugs);
    // The loop below judges only the lines listed here, so the list has to be as long as the
    // count.
    QCOMPARE(summary.notFittingLines.size(), summary.notFitting);
    QVERIFY(summary.notFitting > 0);

    // Every product left out is of a tier after every product taken: no medicine is left out
    // while a skin cream is in.
    QHash<int, int> tierOfLine;
    // Keyed by line number in the file, since sorting moves a row but must leave its line number
    // with it. Columns 4 and 5 hold the class and the route.
    for (qsizetype r = 1; r < shipped.rows.size(); ++r)
        tierOfLine.insert(shipped.lines[r],
                          StarterCatalogue::Tier(shipped.rows[r][4], shipped.rows[r][5]));
    // Starts at the highest tier and can only fall. A line missing from the hash reads as 0, so an
    // unknown line number fails the check too.
    int lowestLeftOut = 2;
    for (const int line : summary.notFittingLines)
        lowestLeftOut = qMin(lowestLeftOut, tierOfLine.value(line));
    QVERIFY(lowestLeftOut >= 1);
    int taken = 0;
    for (int n = 1; n <= Drugs.capacity(); ++n)
        taken += Drugs[n].isFree() ? 0 : 1;
    QCOMPARE(taken, MaxDrugs);
    // One record checked through columns 0, 4 and 6 of the mapping, so that a shifted column would
    // show.
    QCOMPARE(Drugs[1].TradeName.text(), u"1 2 3 (ONE TWO THREE) 20 F.C.TABS."_s);
    QCOMPARE(Drugs[1].Pharmacology.text(), u"COLD PRODUCTS"_s);
    QCOMPARE(Drugs[1].Price.value(), 10.f);
}

void TestStarterCatalogue::foundBesideEitherPackage()
{
    QTemporaryDir dir;
    const QString portable = dir.filePath(u"Quorvel"_s);
    QVERIFY(QDir().mkpath(portable + u"/share/quorvel"_s));
    // The folder exists but the list does not: Locate() has to look for the file itself, and
    // answers with an empty string.
    QCOMPARE(StarterCatalogue::Locate(portable), QString());
    QVERIFY(
        QFile::copy(shippedList(), portable + u"/share/quorvel/"_s + StarterCatalogue::FileName));
    QCOMPARE(StarterCatalogue::Locate(portable),
             portable + u"/share/quorvel/"_s + StarterCatalogue::FileName);

    // The .deb: the program in /opt/quorvel, the list in /usr/share/quorvel.
    const QString opt = dir.filePath(u"root/opt/quorvel"_s);
    QVERIFY(QDir().mkpath(opt));
    QVERIFY(QDir().mkpath(dir.filePath(u"root/usr/share/quorvel"_s)));
    const QString shared = dir.filePath(u"root/usr/share/quorvel/"_s) + StarterCatalogue::FileName;
    QVERIFY(QFile::copy(shippedList(), shared));
    // Compared as text, so the path from /opt/quorvel over to /usr/share/quorvel must come back
    // without any ".." parts.
    QCOMPARE(StarterCatalogue::Locate(opt), shared);
}

// Each row fails at another stage: nothing to unpack, bytes that were never compressed, a false
// length, and a list that unpacks well but holds no product.
void TestStarterCatalogue::fileThatIsNoListIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("name,price\nx,1\n");
    // A length of 4 GB claimed in the first four bytes is not believed.
    QTest::newRow("claims 4 GB") << (QByteArray("\xFF\xFF\xFF\xF0", 4) + QByteArray(100, 'x'));
    QTest::newRow("one row") << qCompress(QByteArray("commercial_name_en,price_egp\n"));
}

void TestStarterCatalogue::fileThatIsNoListIsRefused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(StarterCatalogue::FileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes; Read() opens the path on its own and could otherwise
    // find the file short.
    file.close();
    Kolvo::CsvTable table;
    // A marker row: a failed Read() must leave the caller's table as it was, neither cleared nor
    // half filled.
    table.rows = {{u"untouched"_s}};
    const IoStatus read = StarterCatalogue::Read(path, table);
    QVERIFY(!read.ok());
    QCOMPARE(read.path(), path);
    QVERIFY(!read.reason().isEmpty());
    QCOMPARE(table.rows, (QList<QStringList>{{u"untouched"_s}}));
}

QTEST_GUILESS_MAIN(TestStarterCatalogue)
#include "tst_startercatalogue.moc"
