// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/drugs/DrugCsv.h"
#include "core/drugs/ModDrugs.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

namespace {

// Byte offsets into a stored DrugRecord, used to look at raw bytes past its accessors. The 1000
// reserved bytes run from 126 to 1125, and Alternative takes the last 50: 1383 + 50 = 1433. A
// change of the record's layout has to be made here as well.
constexpr int Alternative = 1383, Reserved1 = 126, DrugLength = 1433;

// An argument left out is stored as -1, which means no column for that field. Fields without a
// parameter here, such as the company, keep their CsvMapping default and are set by the tests that
// need them.
CsvMapping mapping(int name, int price, int generic = -1, int units = -1)
{
    CsvMapping result;
    result[CsvField::TradeName] = name;
    result[CsvField::Price] = price;
    result[CsvField::GenericName] = generic;
    result[CsvField::UnitsCount] = units;
    return result;
}

// The path is joined at compile time, so QUORVEL_SOURCE_DIR has to be a string literal. Tests that
// use the list skip themselves when it can't be opened.
QString realList()
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/../shared/data/egyptian-drugs.csv");
}

} // namespace

// Checks the way of a drug list from a file into the catalogue. Reading either fills a table or
// refuses with a reason; the price and units parsers decide what a cell is worth; then adding or
// price updating walks the table with a mapping and returns a summary that sorts the rows into
// counts, line numbers and long names. The tests compare those sums with the records and with the
// summary's text. Each test that writes to a catalogue makes its own TestProgram, so no records
// pass from one to another.
class TestDrugCsv : public QObject
{
    Q_OBJECT
private slots:
    void prices_data();
    void prices();
    void units_data();
    void units();
    void readingRefusesWhatIsNoDrugList_data();
    void readingRefusesWhatIsNoDrugList();
    void addPutsNewDrugsInFreeSlots();
    void addStopsWhenTheCatalogueIsFull();
    void nameOfNulsIsNoName();
    void storedNameIsFoundAgain();
    void updateChangesOnlyMatchingPrices();
    void repeatsAndLongNamesAreCountedApart_data();
    void repeatsAndLongNamesAreCountedApart();
    void summaryListsLongNamesWithinBounds();
    void realListFillsTheCatalogueOnce();
    void realListTellsRepeatsFromLongNames();
};

void TestDrugCsv::readingRefusesWhatIsNoDrugList_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // a part of the reason; empty when the file is read
    QTest::newRow("1000 fields") << u"1000"_s << QString();
    QTest::newRow("1001 fields on line 2") << u"1001"_s
                                           << u"السطر \u2066"
                                              "2\u2069"_s;
    QTest::newRow("a million fields") << u"million"_s
                                      << u"السطر \u2066"
                                         "1\u2069"_s;
    QTest::newRow("one byte past 64 MB") << u"large"_s
                                         << u"\u2066"
                                            "64\u2069 ميجابايت"_s;
    // Small files whose every byte or two makes a field: the size limit alone bounds no memory.
    QTest::newRow("three million empty lines") << u"blank"_s
                                               << u"السطر \u2066"
                                                  "2000001\u2069"_s;
    QTest::newRow("a million and one rows of two fields") << u"many"_s
                                                          << u"السطر \u2066"
                                                             "1000001\u2069"_s;
    QTest::newRow("a folder") << u"folder"_s << u"مجلد"_s;
    QTest::newRow("a link to /dev/zero") << u"zero"_s << u"ليس ملفا عاديا"_s;
    QTest::newRow("a pipe") << u"pipe"_s << u"ليس ملفا عاديا"_s;
}

void TestDrugCsv::readingRefusesWhatIsNoDrugList()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"list.csv"_s);
    if (kind == u"1000" || kind == u"1001" || kind == u"million") {
        // A row of n fields has n - 1 commas, so the row below is built one short.
        const int fields = kind == u"1000" ? 1000 : kind == u"1001" ? 1001 : 1000000;
        const QByteArray wide = QByteArray(fields - 1, ',') + "\n";
        QVERIFY(writeWholeFile(path, kind == u"million" ? wide : "name,price\n" + wide));
    } else if (kind == u"blank") {
        QVERIFY(writeWholeFile(path, QByteArray(3000000, '\n')));
    } else if (kind == u"many") {
        QVERIFY(writeWholeFile(path, QByteArray("a,1\n").repeated(1000001)));
    } else if (kind == u"large") {
        QVERIFY(writeWholeFile(path, "name,price\n"));
        QFile file(path);
        // ReadWrite keeps the heading just written; WriteOnly alone would empty the file. resize()
        // then sets the length to one byte over the limit without 64 MB having to be written.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(MaxCsvFileBytes + 1));
    } else if (kind == u"folder") {
        // The folder takes the very name the list would have, so the reader is handed a path that
        // exists but is no file.
        QVERIFY(QDir(dir.path()).mkdir(u"list.csv"_s));
    } else {
#ifndef Q_OS_LINUX
        QSKIP("needs Linux devices and pipes");
#else
        // Neither has a size that tells how much would be read: /dev/zero has no end, and a
        // blocking open of a pipe without a writer would wait forever. The refusal must come from
        // the kind of file, before reading.
        if (kind == u"zero")
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }
    Kolvo::CsvTable table;
    // A marker row. After a refusal the table must still hold exactly this, so the caller's
    // earlier rows survive a failed read.
    table.rows = {{u"untouched"_s}};
    const IoStatus status = ReadDrugCsvFile(path, table);
    // An empty reason marks the one row that is read: its last line must have all 1000 fields, the
    // largest width taken.
    if (reason.isEmpty()) {
        QVERIFY2(status.ok(), qPrintable(status.reason()));
        QCOMPARE(table.rows.last().size(), 1000);
        return;
    }
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), path);
    QVERIFY2(status.reason().contains(reason, Qt::CaseInsensitive), qPrintable(status.reason()));
    QCOMPARE(table.rows, (Rows{{u"untouched"_s}}));
}

void TestDrugCsv::prices_data()
{
    // Rows for one rule: where both marks occur, the later one is the decimal mark.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected"); // -1: not a price
    QTest::newRow("point") << u"12.5"_s << 12.5;
    // Two digits follow the comma, so it is a decimal mark; in the next row three digits follow
    // and the comma groups thousands, giving 1250.
    QTest::newRow("decimal comma") << u"12,50"_s << 12.5;
    QTest::newRow("thousands comma") << u"1,250"_s << 1250.0;
    QTest::newRow("both, point last") << u"1,250.75"_s << 1250.75;
    QTest::newRow("both, comma last") << u"1.250,75"_s << 1250.75;
    QTest::newRow("spaces") << u" 7 "_s << 7.0;
    QTest::newRow("words") << u"abc"_s << -1.0;
    QTest::newRow("empty") << u""_s << -1.0;
    QTest::newRow("negative") << u"-3"_s << -1.0;
    QTest::newRow("two points") << u"12.5.3"_s << -1.0;
    // Number parsers commonly take this form and "nan" too; in a price list both are refused as
    // text.
    QTest::newRow("exponent") << u"1e5"_s << -1.0;
    QTest::newRow("nan") << u"nan"_s << -1.0;
    // Two commas can't both be decimal marks, and the groups after them don't have the three
    // digits of thousands.
    QTest::newRow("two commas") << u"12,5,0"_s << -1.0;
    QTest::newRow("too large") << u"1000000000"_s << -1.0;
    // As an Arabic keyboard types them.
    QTest::newRow("Arabic-Indic digits") << u"\u0669\u0665"_s << 95.0;
    // These are the digits 1 and 2, the Arabic decimal separator and the digit 5.
    QTest::newRow("Arabic decimal separator") << u"\u0661\u0662\u066B\u0665"_s << 12.5;
    QTest::newRow("Arabic thousands separator")
        << u"\u0661\u066C\u0662\u0665\u0660\u066B\u0667\u0665"_s << 1250.75;
    QTest::newRow("Persian digits") << u"\u06F1\u06F2"_s << 12.0;
    QTest::newRow("Arabic comma") << u"12\u060C5"_s << 12.5;
    QTest::newRow("Arabic-Indic negative") << u"-\u0665"_s << -1.0;
}

void TestDrugCsv::prices()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // An empty optional means not a price. That keeps a refused text apart from a price of zero.
    const std::optional<float> price = ParseCsvPrice(text);
    if (expected < 0)
        QVERIFY(!price);
    else
        QCOMPARE(price, std::optional<float>(float(expected)));
}

void TestDrugCsv::units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: not a count
    QTest::newRow("whole") << u"20"_s << 20;
    // A fraction is accepted when it is zero, as spreadsheets may write whole numbers this way;
    // 20.5 is refused rather than rounded.
    QTest::newRow("whole with fraction zero") << u"20.0"_s << 20;
    QTest::newRow("fraction") << u"20.5"_s << -1;
    // The count is stored as a qint16, whose largest value is 32767. Without this check 40000
    // would wrap to a negative number.
    QTest::newRow("too many") << u"40000"_s << -1;
    QTest::newRow("negative") << u"-1"_s << -1;
}

void TestDrugCsv::units()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<qint16> units = ParseCsvUnits(text);
    if (expected < 0)
        QVERIFY(!units);
    else
        QCOMPARE(units, std::optional<qint16>(qint16(expected)));
}

void TestDrugCsv::addPutsNewDrugsInFreeSlots()
{
    TestProgram program;
    DrugStore &Drugs = program.state->Drugs;
    // Slots 1 and 3 are taken, so the two new drugs must land in 2 and then 4.
    Drugs[1].TradeName.setText(u"PANADOL 500");
    Drugs[3].TradeName.setText(u"BRUFEN");
    // A free slot that once held a drug: its reserved bytes stay, but its link was chosen for
    // another drug and would be printed under the new one.
    Drugs[2].Alternative.setText(u"OLD LINK");
    std::memset(reinterpret_cast<char *>(&Drugs[2]) + Reserved1, 0x5A, 1000);
    const QByteArray before2(reinterpret_cast<const char *>(&Drugs[2]), DrugLength);

    const Kolvo::CsvTable table = Kolvo::ParseCsv("name;price;generic;units\n"
                                                  "panadol   500;20,5;x;1\n"
                                                  "New drug;12,50;paracetamol;20\n"
                                                  "NEW  DRUG;3;;\n"
                                                  ";5;;\n"
                                                  "Other;abc;;\n"
                                                  "Short\n"
                                                  "\n"
                                                  "Third;;;\n"
                                                  "Bad units;1;;2.5\n");
    const CsvImportSummary summary = AddDrugsFromCsv(Drugs, table, mapping(0, 1, 2, 3), true);
    QCOMPARE(summary.added, 2);
    QCOMPARE(summary.duplicates, 2);
    QCOMPARE(summary.notFitting, 0);
    QCOMPARE(summary.unreadableLines, (QList<int>{5, 6, 7, 10}));

    QCOMPARE(Drugs[2].TradeName.text(), u"NEW DRUG"_s);
    QCOMPARE(Drugs[2].GenericName.text(), u"PARACETAMOL"_s);
    QCOMPARE(Drugs[2].Price.value(), 12.5f);
    QCOMPARE(Drugs[2].UnitsCount.value(), qint16(20));
    const QByteArray after2(reinterpret_cast<const char *>(&Drugs[2]), DrugLength);
    QCOMPARE(after2.mid(Reserved1, 1000), before2.mid(Reserved1, 1000));
    // From Alternative to the end of the record: the old link is overwritten with spaces, while
    // the reserved bytes above are kept.
    QCOMPARE(after2.mid(Alternative), QByteArray(50, ' '));
    QCOMPARE(Drugs[4].TradeName.text(), u"THIRD"_s);
    QCOMPARE(Drugs[4].Price.value(), 0.f);
    // The list has 20.5 for this drug, but adding leaves a drug already in the catalogue as it is.
    QCOMPARE(Drugs[1].Price.value(), 0.f);
}

void TestDrugCsv::addStopsWhenTheCatalogueIsFull()
{
    TestProgram program;
    DrugStore small(program.state->folders.dataFile(u"Small.vorq"_s), 2);
    small[1].TradeName.setText(u"A");
    // One free slot: B takes it, C and D don't fit. The second C counts as a duplicate although
    // the first was not stored, so repeats are judged against earlier rows as well as the
    // catalogue.
    const Kolvo::CsvTable table = Kolvo::ParseCsv("B,1\nC,2\nD,3\nC,4\n");
    const CsvImportSummary summary = AddDrugsFromCsv(small, table, mapping(0, 1), false);
    QCOMPARE(summary.added, 1);
    QCOMPARE(summary.notFitting, 2);
    QCOMPARE(summary.duplicates, 1);
    QCOMPARE(small[2].TradeName.text(), u"B"_s);
}

void TestDrugCsv::nameOfNulsIsNoName()
{
    // Stored, such a name leaves the record free: it was counted as added, its other fields were
    // written into the free slot, and the next drug took the same slot. The second row's name
    // has a letter only past the field's 50 characters.
    TestProgram program;
    DrugStore small(program.state->folders.dataFile(u"Small.vorq"_s), 2);
    // The length is passed because a plain literal would end at its first NUL.
    const Kolvo::CsvTable table = Kolvo::ParseCsv(QByteArray("\0\0,1,GENERIC\n", 14)
                                                  + QByteArray(50, '\0') + "C,3,Y\nB,2,X\n");
    CsvMapping columns = mapping(0, 1, 2);
    const CsvImportSummary added = AddDrugsFromCsv(small, table, columns, false);
    QCOMPARE(added.added, 1);
    QCOMPARE(added.unreadableLines, (QList<int>{1, 2}));
    QCOMPARE(small[1].TradeName.text(), u"B"_s);
    QCOMPARE(small[1].GenericName.text(), u"X"_s);
    QVERIFY(small[2].isFree());
    QCOMPARE(small[2].GenericName.text(), QString());

    // The same table through the price update: rows without a usable name are unreadable, not
    // missing from the catalogue, so notFound stays 0.
    const CsvImportSummary prices = UpdatePricesFromCsv(small, table, columns, false);
    QCOMPARE(prices.unreadableLines, (QList<int>{1, 2}));
    QCOMPARE(prices.notFound, 0);
    QCOMPARE(prices.updated + prices.unchanged, 1);
}

void TestDrugCsv::storedNameIsFoundAgain()
{
    // Stored, "TA \0 O" shows as "TA  O": its key differed from the row's, so the same list
    // added the drug again and its prices found nothing.
    TestProgram program;
    DrugStore small(program.state->folders.dataFile(u"Small.vorq"_s), 2);
    const Kolvo::CsvTable table = Kolvo::ParseCsv(QByteArray("ta \0 o,1\n", 9));
    QCOMPARE(AddDrugsFromCsv(small, table, mapping(0, 1), false).added, 1);
    const CsvImportSummary again = AddDrugsFromCsv(small, table, mapping(0, 1), false);
    QCOMPARE(again.added, 0);
    QCOMPARE(again.duplicates, 1);
    // The row's text still holds the NUL while the record shows it as a space. The match proves
    // that both sides are brought to the same key.
    const CsvImportSummary prices = UpdatePricesFromCsv(
        small, Kolvo::ParseCsv(QByteArray("TA \0 O,5\n", 9)), mapping(0, 1), false);
    QCOMPARE(prices.updated, 1);
    QCOMPARE(small[1].Price.value(), 5.f);
}

void TestDrugCsv::updateChangesOnlyMatchingPrices()
{
    TestProgram program;
    DrugStore &Drugs = program.state->Drugs;
    Drugs[1].TradeName.setText(u"PANADOL 500");
    Drugs[1].Price.setValue(10.f);
    Drugs[2].TradeName.setText(u"SAME");
    Drugs[2].Price.setValue(4.25f);
    Drugs[5].TradeName.setText(u"PANADOL 500"); // a second drug of that name changes too
    const Kolvo::CsvTable table = Kolvo::ParseCsv("\xEF\xBB\xBFname,price\r\n"
                                                  "panadol  500,\"11,5\"\r\n"
                                                  "PANADOL 500,99\r\n"
                                                  "Missing,4\r\n"
                                                  "same,4.25\r\n"
                                                  "same too,\r\n");
    const CsvImportSummary summary = UpdatePricesFromCsv(Drugs, table, mapping(0, 1), true);
    // Counts drugs, not rows: the one PANADOL row changes slots 1 and 5.
    QCOMPARE(summary.updated, 2);
    QCOMPARE(summary.unchanged, 1);
    QCOMPARE(summary.duplicates, 1);
    QCOMPARE(summary.notFound, 1);
    QCOMPARE(summary.unreadableLines, QList<int>{6});
    QCOMPARE(Drugs[1].Price.value(), 11.5f);
    QCOMPARE(Drugs[5].Price.value(), 11.5f);

    // A second run finds the three matching drugs at the list's prices already. An update can be
    // repeated without writing anything.
    const CsvImportSummary again = UpdatePricesFromCsv(Drugs, table, mapping(0, 1), true);
    QVERIFY(!again.changed());
    QCOMPARE(again.unchanged, 3);
}

void TestDrugCsv::realListFillsTheCatalogueOnce()
{
    QFile file(realList());
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("the Egyptian drug list is not beside the project");
    const Kolvo::CsvTable table = Kolvo::ParseCsv(file.readAll());
    // One heading and 25070 drug rows, the total the sums below are checked against. Another
    // edition of the list needs new numbers here and in the test at the end of this file.
    QCOMPARE(table.rows.size(), 25071);
    TestProgram program;
    DrugStore &Drugs = program.state->Drugs;
    // commercial_name_en, ..., scientific_name = 2, manufacturer = 3, price_egp = 6
    CsvMapping columns = mapping(0, 6, 2);
    columns[CsvField::Company] = 3;
    const CsvImportSummary added = AddDrugsFromCsv(Drugs, table, columns, true);
    // The list is larger than the catalogue, so it is filled to the last slot and the rest is
    // counted as not fitting.
    QCOMPARE(added.added, MaxDrugs);
    QVERIFY(added.unreadableLines.isEmpty());
    // Names that are the same once cut to the catalogue's 50 characters are one drug.
    QCOMPARE(added.added + added.duplicates + added.longNames.size() + added.notFitting, 25070);
    QVERIFY(added.notFitting >= 5000);
    // Slots count from 1, which leaves 0 free to mean that there is none.
    QCOMPARE(FindFreeDrugSlot(Drugs), 0);

    // The stored prices came from the first row of each name, and the update goes by that row too,
    // so nothing may change.
    const CsvImportSummary prices = UpdatePricesFromCsv(Drugs, table, columns, true);
    QVERIFY(!prices.changed());
    QCOMPARE(prices.unchanged + prices.notFound + prices.duplicates + prices.longNames.size(),
             25070);
    QVERIFY(CsvSummaryText(prices, true).contains(u"لم يتم تعديل أي سجل"_s));
}

using LongNames = QList<QList<int>>; // line, earlier line

void TestDrugCsv::repeatsAndLongNamesAreCountedApart_data()
{
    QTest::addColumn<bool>("prices");
    QTest::addColumn<QByteArray>("rows"); // the catalogue holds "KNOWN" and "ABC...XYZ 250 ML"
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<LongNames>("longNames");
    // 50 characters: a name that goes on past them is stored as this alone.
    const QByteArray fifty = "DEXTROSE 5% & SODIUM CHLORIDE 0.9% (OTSUKA) I.V. I";
    // The rows below depend on the name being cut exactly here; a slip in the literal would change
    // their meaning without a build error.
    QVERIFY(fifty.size() == 50);
    const QByteArray rows = "name,price\n" // line 1
                            "known,1\n" // 2: in the catalogue
        + fifty + "NF. 250 ML,2\n" // 3: in the catalogue too
        + fifty + "NF. 500 ML,3\n" // 4: past 50 characters, another drug
        + fifty + "nf.  500   ml,3\n" // 5: line 4 again
        + fifty + "NF. 500 ML,4\n" // 6: line 4 again
        + "New,5\n" // 7
        + "NEW,5\n" // 8: line 7 again
        + fifty + ",6\n" // 9: the 50 characters alone, unlike line 3
        + fifty + " 1000 ML,7\n"; // 10: past 50 characters
    for (const bool prices : {false, true}) {
        const char *mode = prices ? "prices" : "adding";
        // When adding, a name whose stored 50 characters are in the catalogue is that drug.
        QTest::addRow("%s, a list", mode)
            << prices << rows << (prices ? 3 : 5) << LongNames{{4, 3}, {9, 3}, {10, 3}};
        // The stored names differ in their last character, X or Y, so they are two drugs: neither
        // a repeat nor a long name.
        const QByteArray a49(49, 'A');
        QTest::addRow("%s, different at the 50th character", mode)
            << prices << QByteArray("name,price\n" + a49 + "X 1,1\n" + a49 + "Y 1,2\n") << 0
            << LongNames{};
        // The name as it is stored: spaces collapsed, letter case ignored.
        const QByteArray z50(50, 'Z');
        QTest::addRow("%s, spaces and case only", mode)
            << prices << QByteArray("name,price\n" + z50 + " A,1\n" + z50.toLower() + "   a,2\n")
            << 1 << LongNames{};
    }
}

void TestDrugCsv::repeatsAndLongNamesAreCountedApart()
{
    QFETCH(bool, prices);
    QFETCH(QByteArray, rows);
    QFETCH(int, duplicates);
    QFETCH(LongNames, longNames);
    TestProgram program;
    DrugStore small(program.state->folders.dataFile(u"Small.vorq"_s), 20);
    small[1].TradeName.setText(u"KNOWN"_s);
    // Longer than the field: just the first 50 characters are stored, the same ones the data rows
    // begin with.
    small[2].TradeName.setText(u"DEXTROSE 5% & SODIUM CHLORIDE 0.9% (OTSUKA) I.V. INF. 250 ML"_s);
    const Kolvo::CsvTable table = Kolvo::ParseCsv(rows);
    const CsvImportSummary summary = prices ? UpdatePricesFromCsv(small, table, mapping(0, 1), true)
                                            : AddDrugsFromCsv(small, table, mapping(0, 1), true);
    QCOMPARE(summary.duplicates, duplicates);
    // Turned into plain number pairs, which QCOMPARE can compare in one step, order included.
    LongNames found;
    for (const CsvLongName &row : summary.longNames)
        found.append({row.line, row.earlierLine});
    QCOMPARE(found, longNames);
    QVERIFY(summary.unreadableLines.isEmpty());
    if (!longNames.isEmpty()) {
        // The whole name, as the file has it.
        QCOMPARE(summary.longNames.first().name,
                 u"DEXTROSE 5% & SODIUM CHLORIDE 0.9% (OTSUKA) I.V. INF. 500 ML"_s);
    }
}

void TestDrugCsv::summaryListsLongNamesWithinBounds()
{
    CsvImportSummary summary;
    summary.duplicates = 6;
    for (int i = 0; i < 60; ++i)
        summary.longNames.append({100 + i, 99, u"NAME %1 "_s.arg(i) + QString(200, u'X')});
    summary.longNames[1].name = u"اسم عربي طويل"_s;
    for (const bool prices : {false, true}) {
        const QString text = CsvSummaryText(summary, prices);
        QVERIFY2(text.contains(u"مكررة بنفس الاسم تم تخطيها: \u2066"
                               "6\u2069"_s),
                 qPrintable(text));
        QVERIFY2(text.contains(u"أسماء لا تختلف عن اسم سابق إلا بعد الحرف الخمسين، تم تخطيها: "
                               "\u2066"
                               "60\u2069"_s),
                 qPrintable(text));
        // Every line number up to 50, then "...".
        QVERIFY(text.contains(u"\u2066"
                              "149\u2069 ..."_s));
        QVERIFY(!text.contains(u"150"_s));
        // The first 20 names, a Latin one kept left to right, each cut to 100 characters.
        QVERIFY2(text.contains(u"السطر \u2066"
                               "100\u2069 (مثل السطر \u2066"
                               "99\u2069): \u2066NAME 0 "_s
                               + QString(93, u'X') + u"...\u2069"_s),
                 qPrintable(text));
        // The Arabic name follows without the direction marks that surround a Latin one.
        QVERIFY(text.contains(u"(مثل السطر \u2066"
                              "99\u2069): اسم عربي طويل"_s));
        // Names 0 to 19 are the twenty that are shown; the next one must be missing.
        QVERIFY(text.contains(u"NAME 19 "_s));
        QVERIFY(!text.contains(u"NAME 20 "_s));
        QVERIFY(text.count(u'\n') < 40);
    }
}

void TestDrugCsv::realListTellsRepeatsFromLongNames()
{
    QFile file(realList());
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("the Egyptian drug list is not beside the project");
    const Kolvo::CsvTable table = Kolvo::ParseCsv(file.readAll());
    // Counted here without the import's code: a row repeats when its whole name (spaces
    // collapsed, letter case ignored) came before; it is a long name when only its first 50
    // characters did.
    QSet<QString> wholeNames;
    QSet<QString> firstFifty;
    int repeats = 0;
    int longNames = 0;
    // Row 0 is the heading.
    for (qsizetype i = 1; i < table.rows.size(); ++i) {
        const QString whole = table.rows[i][0].simplified().toUpper();
        // Cut to 50 characters first and trimmed after, since the cut may leave a space at the
        // end.
        const QString stored = whole.left(50).trimmed();
        // Nothing is counted unless the stored form was seen before. Then a known whole name is a
        // repeat, and a new one differs past the cut.
        if (firstFifty.contains(stored))
            ++(wholeNames.contains(whole) ? repeats : longNames);
        // Both sets are filled after the check; before it, each row would find itself and count as
        // a repeat.
        firstFifty.insert(stored);
        wholeNames.insert(whole);
    }
    QCOMPARE(repeats, 6);
    QCOMPARE(longNames, 48);

    CsvMapping columns = mapping(0, 6, 2);
    columns[CsvField::Company] = 3;
    TestProgram program;
    DrugStore &Drugs = program.state->Drugs;
    const CsvImportSummary added = AddDrugsFromCsv(Drugs, table, columns, true);
    QCOMPARE(added.duplicates, repeats);
    QCOMPARE(added.longNames.size(), longNames);
    // DEXTROSE 5% ... 500 ML was once skipped as the 1000 ML product (file lines, as grep -n
    // numbers them: some rows hold a line break in quotes).
    bool dextrose = false;
    for (const CsvLongName &row : added.longNames) {
        dextrose = dextrose
            || (row.line == 6052 && row.earlierLine == 6050
                && row.name == u"DEXTROSE 5% & SODIUM CHLORIDE 0.45% (OTSUKA) I.V. INF. 500 ML"_s);
    }
    QVERIFY(dextrose);
    const QString text = CsvSummaryText(added, false);
    QVERIFY2(text.contains(u"مكررة بنفس الاسم تم تخطيها: \u2066"
                           "6\u2069"_s),
             qPrintable(text));
    QVERIFY(text.contains(u"\u2066"
                          "48\u2069 (الأسطر: "_s));

    // The catalogue was empty before adding and is full now, yet the counts must agree: they
    // depend on the file's rows alone.
    const CsvImportSummary prices = UpdatePricesFromCsv(Drugs, table, columns, true);
    QCOMPARE(prices.duplicates, repeats);
    QCOMPARE(prices.longNames.size(), longNames);
}

QTEST_GUILESS_MAIN(TestDrugCsv)
#include "tst_drugcsv.moc"
