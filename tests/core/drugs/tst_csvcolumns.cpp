// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "core/common/Files.h"
#include "core/drugs/CsvColumnMemory.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A column for each field, in CsvField order (TradeName, GenericName, Company, Price, Shape,
// Pharmacology, UnitsCount); -1 for none.
using Columns = QList<int>;

namespace {

// Flattens a mapping into a list, so that a failed QCOMPARE prints every field's column at once.
// The index in the list is the field's number in CsvField order.
Columns columnsOf(const CsvMapping &mapping)
{
    return Columns(mapping.columns.begin(), mapping.columns.end());
}

// Fills the fields from the front of the list. A shorter list leaves the rest as a new CsvMapping
// has them, so mappingOf({1}) sets the trade name's column alone. The index is not checked against
// the array, so a list must not be longer than the number of fields.
CsvMapping mappingOf(const Columns &columns)
{
    CsvMapping mapping;
    for (qsizetype f = 0; f < columns.size(); ++f)
        mapping.columns[std::size_t(f)] = columns[f];
    return mapping;
}

} // namespace

// Checks how column choices are written as text lines and found again. RememberCsvColumns takes
// the old lines and returns new ones; RecalledCsvColumns looks up the headings of a file in such
// lines and gives a column for each field. A block starts at "[Columns]", names its set by Heading
// lines and then holds field lines; field lines before the first block are the older form.
// recall() feeds hand-written lines to the lookup, the next three tests chain the two functions in
// memory, and the last one passes the lines through a file.
class TestCsvColumns : public QObject
{
    Q_OBJECT
private slots:
    void recall_data();
    void recall();
    void eachSetOfHeadingsKeepsItsChoice();
    void earlierVersionsChoiceStaysUntilItsFileHasOne();
    void rememberedSetsAreBounded();
    void headingsComeBackFromTheFile();
};

void TestCsvColumns::recall_data()
{
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<Columns>("expected");
    // Two blocks in one list: the set code, price, name and the set Drug, Cost. Rows that use it
    // show that the lookup picks a block by its whole set of headings.
    const QStringList kindA{u"[Columns]"_s,      u"Heading=code"_s,   u"Heading=price"_s,
                            u"Heading=name"_s,   u"TradeName=name"_s, u"Price=price"_s,
                            u"[Columns]"_s,      u"Heading=Drug"_s,   u"Heading=Cost"_s,
                            u"TradeName=Drug"_s, u"Price=Cost"_s};
    QTest::newRow("nothing remembered")
        << QStringList() << QStringList{u"code"_s, u"x"_s} << Columns{-1, -1, -1, -1, -1, -1, -1};
    // The answer gives positions in the file at hand, not in the remembered one: "name" was the
    // third heading when remembered and is column 0 here, and "price" is found in column 2 despite
    // its spaces.
    QTest::newRow("this set, in another order and case")
        << kindA << QStringList{u"Name"_s, u"CODE"_s, u" price "_s}
        << Columns{0, -1, -1, 2, -1, -1, -1};
    QTest::newRow("the second set")
        << kindA << QStringList{u"Cost"_s, u"Drug"_s} << Columns{1, -1, -1, 0, -1, -1, -1};
    // All three remembered headings are present, but "maker" makes the set different. No heading
    // here is a caption either, so every field stays at -1.
    QTest::newRow("a set with one heading more is another set")
        << kindA << QStringList{u"code"_s, u"price"_s, u"name"_s, u"maker"_s}
        << Columns{-1, -1, -1, -1, -1, -1, -1};
    // Compared trimmed, letter case ignored.
    QTest::newRow("captions") << kindA
                              << QStringList{u"code"_s, u" الاسم التجاري "_s, u"السعر"_s,
                                             u"عدد الوحدات"_s, u"Company"_s}
                              << Columns{1, -1, -1, 2, -1, -1, 3};
    // The user chose no column for the company: a column headed with its caption stays unchosen.
    QTest::newRow("this set's choice over the captions")
        << QStringList{u"[Columns]"_s, u"Heading=الاسم التجاري"_s, u"Heading=الشركة"_s,
                       u"TradeName=الاسم التجاري"_s}
        << QStringList{u"الشركة"_s, u"الاسم التجاري"_s} << Columns{1, -1, -1, -1, -1, -1, -1};
    // The one choice earlier versions kept, without its file's headings.
    QTest::newRow("earlier version, by heading")
        << QStringList{u"TradeName=name"_s, u"Price=price"_s}
        << QStringList{u"code"_s, u"PRICE"_s, u"name"_s} << Columns{2, -1, -1, 1, -1, -1, -1};
    // The numbers after # count from 1, so #2 is column 1 and #1 is column 0. #9 lies past the
    // three columns and must give -1, not an index out of range.
    QTest::newRow("earlier version, by position")
        << QStringList{u"TradeName=#2"_s, u"Price=#1"_s, u"Shape=#9"_s}
        << QStringList{QString(), QString(), QString()} << Columns{1, -1, -1, 0, -1, -1, -1};
    // Captions fill in for a field the older lines don't mention, here the price in column 1. The
    // company's remembered heading is not in this file, so it stays at -1.
    QTest::newRow("earlier version, captions for the rest")
        << QStringList{u"TradeName=name"_s, u"Company=maker"_s}
        << QStringList{u"name"_s, u"السعر"_s} << Columns{0, -1, -1, 1, -1, -1, -1};
    // The older lines know no price. Price in column 0 can therefore come from the block, which
    // wins because its set matches.
    QTest::newRow("earlier version and a block: the block for its set")
        << QStringList{u"TradeName=name"_s, u"[Columns]"_s,      u"Heading=name"_s,
                       u"Heading=cost"_s,   u"TradeName=name"_s, u"Price=cost"_s}
        << QStringList{u"cost"_s, u"name"_s} << Columns{1, -1, -1, 0, -1, -1, -1};
    // A block with no Heading lines stands for files whose headings are all empty. The first block
    // names a heading, so it is passed over and #3 and #1 of the second give columns 2 and 0.
    QTest::newRow("a file without a heading row")
        << QStringList{u"[Columns]"_s, u"Heading=name"_s, u"TradeName=name"_s,
                       u"[Columns]"_s, u"TradeName=#3"_s, u"Price=#1"_s}
        << QStringList{QString(), QString(), QString()} << Columns{2, -1, -1, 0, -1, -1, -1};
    // A line without "=", an unknown field name and an empty name are skipped without an error,
    // and none of them hides the other lines.
    QTest::newRow("lines of no use")
        << QStringList{u"garbage"_s, u"Colour=red"_s, u"=x"_s} << QStringList{u"name"_s}
        << Columns{-1, -1, -1, -1, -1, -1, -1};
}

void TestCsvColumns::recall()
{
    QFETCH(QStringList, remembered);
    QFETCH(QStringList, headings);
    QFETCH(Columns, expected);
    QCOMPARE(columnsOf(RecalledCsvColumns(remembered, headings)), expected);
}

void TestCsvColumns::eachSetOfHeadingsKeepsItsChoice()
{
    const QStringList first{u"code"_s, u"price"_s, u"name"_s};
    const QStringList second{u"Drug"_s, u"Cost"_s, u"Maker"_s};
    const Columns firstChoice{2, -1, -1, 1, -1, -1, -1};
    const Columns secondChoice{0, -1, 2, 1, -1, -1, -1};
    QStringList lines = RememberCsvColumns({}, first, mappingOf(firstChoice));
    lines = RememberCsvColumns(lines, second, mappingOf(secondChoice));
    QCOMPARE(columnsOf(RecalledCsvColumns(lines, first)), firstChoice);
    QCOMPARE(columnsOf(RecalledCsvColumns(lines, second)), secondChoice);
    // Readable: the latest first, each field with its column's heading.
    QCOMPARE(lines,
             (QStringList{u"[Columns]"_s, u"Heading=Drug"_s, u"Heading=Cost"_s, u"Heading=Maker"_s,
                          u"TradeName=Drug"_s, u"Company=Maker"_s, u"Price=Cost"_s, u"[Columns]"_s,
                          u"Heading=code"_s, u"Heading=price"_s, u"Heading=name"_s,
                          u"TradeName=name"_s, u"Price=price"_s}));

    // A new choice for the first set replaces its old one and becomes the latest.
    const Columns again{2, 0, -1, 1, -1, -1, -1};
    // The same set in another order. Trade name 0 is NAME, generic name 1 is code and price 2 is
    // price; in the order of the first file these are columns 2, 0 and 1, which is what "again"
    // holds.
    lines = RememberCsvColumns(lines, {u"NAME"_s, u"code"_s, u"price"_s}, mappingOf({0, 1, -1, 2}));
    QCOMPARE(lines.count(u"[Columns]"_s), 2);
    QCOMPARE(
        lines.mid(0, 4),
        (QStringList{u"[Columns]"_s, u"Heading=NAME"_s, u"Heading=code"_s, u"Heading=price"_s}));
    QCOMPARE(columnsOf(RecalledCsvColumns(lines, first)), again);
    QCOMPARE(columnsOf(RecalledCsvColumns(lines, second)), secondChoice);
}

void TestCsvColumns::earlierVersionsChoiceStaysUntilItsFileHasOne()
{
    const QStringList earlier{u"TradeName=name"_s, u"Price=price"_s};
    const QStringList itsFile{u"code"_s, u"price"_s, u"name"_s};
    // Remembering a choice for an unrelated set must keep the older lines, and keep them in front:
    // after a "[Columns]" line they would read as part of that block.
    QStringList lines
        = RememberCsvColumns(earlier, {u"Drug"_s, u"Cost"_s}, mappingOf({0, -1, -1, 1}));
    QCOMPARE(lines.mid(0, 2), earlier);
    QCOMPARE(columnsOf(RecalledCsvColumns(lines, itsFile)), (Columns{2, -1, -1, 1, -1, -1, -1}));

    lines = RememberCsvColumns(lines, itsFile, mappingOf({2, 0, -1, 1}));
    // Its file has a choice of its own now: the lines without headings are gone.
    QCOMPARE(lines.first(), u"[Columns]"_s);
    QCOMPARE(lines.count(u"[Columns]"_s), 2);
    QCOMPARE(columnsOf(RecalledCsvColumns(lines, itsFile)), (Columns{2, 0, -1, 1, -1, -1, -1}));
    QCOMPARE(columnsOf(RecalledCsvColumns(lines, {u"Drug"_s, u"Cost"_s})),
             (Columns{0, -1, -1, 1, -1, -1, -1}));
}

void TestCsvColumns::rememberedSetsAreBounded()
{
    QStringList lines;
    // Five sets more than the limit, each told apart by its first heading, with the trade name in
    // column 1.
    for (int i = 0; i < MaxRememberedColumnSets + 5; ++i)
        lines = RememberCsvColumns(lines, {u"h%1"_s.arg(i), u"name"_s}, mappingOf({1}));
    QCOMPARE(lines.count(u"[Columns]"_s), MaxRememberedColumnSets);
    // The oldest are forgotten first.
    for (int i = 0; i < MaxRememberedColumnSets + 5; ++i) {
        // h0 to h4 went in first and were pushed out, so their headings find nothing; the sets
        // from h5 on still give column 1.
        const int expected = i < 5 ? -1 : 1;
        QCOMPARE(RecalledCsvColumns(lines, {u"h%1"_s.arg(i), u"name"_s})[CsvField::TradeName],
                 expected);
    }

    // A thousand long headings would pass the file's limit: that choice alone is not kept.
    QStringList wide;
    for (int c = 0; c < 1000; ++c)
        wide << u"column heading number %1 "_s.arg(c) + QString(80, u'x');
    // The list comes back unchanged: the wide set is neither cut short nor allowed to push out
    // older choices.
    const QStringList after = RememberCsvColumns(lines, wide, mappingOf({0}));
    QCOMPARE(after, lines);
    qint64 bytes = 0;
    // One byte for each character, plus two for the line's end.
    for (const QString &line : after)
        bytes += line.size() + 2;
    QVERIFY(bytes <= MaxCsvColumnsFileBytes);
}

void TestCsvColumns::headingsComeBackFromTheFile()
{
    // Through the file as the screen writes and reads it: code page 1256, one heading a line.
    TestProgram program;
    const QString path = program.state->folders.dataFile(u"CsvColumns.txt"_s);
    // Hard cases for a file with one heading a line: a line break inside a heading, a double
    // space, two equal headings, characters code page 1256 lacks, and an empty heading.
    const QStringList headings{u"trade\nname"_s, u"سعر  الجمهور"_s, u"price"_s,
                               u"price"_s,       u"名前"_s,         QString()};
    // A heading two columns share, or none, is remembered by the column's number.
    const Columns choice{0, 4, -1, 1, 3, 5, -1};
    QVERIFY(Kolvo::WriteLines(path, RememberCsvColumns({}, headings, mappingOf(choice))).ok());
    const std::optional<QStringList> lines = Kolvo::ReadLines(path, MaxCsvColumnsFileBytes);
    // QVERIFY leaves the test when it fails, so the optional is not dereferenced empty below.
    QVERIFY(lines);
    // The line break became a space, or the heading would have split into two lines. The lookup at
    // the end still has to match it with the original heading.
    QVERIFY2(lines->contains(u"TradeName=trade name"_s), qPrintable(lines->join(u'|')));
    // Column 3 shares the heading "price" with column 2, so the heading could not tell them apart;
    // counted from 1 it is #4.
    QVERIFY(lines->contains(u"Shape=#4"_s));
    QCOMPARE(columnsOf(RecalledCsvColumns(*lines, headings)), choice);
}

// Runs the slots under a QCoreApplication, without a display. The .moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCsvColumns)
#include "tst_csvcolumns.moc"
