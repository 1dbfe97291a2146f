// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Csv.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

// Feeds small byte strings to ParseCsv and compares the rows, the line each row starts on and
// whether the bytes were read as UTF-8. The table test covers quoting, separators and encodings,
// one case for each row. The second test covers the limit on fields, where parsing stops early and
// tooWideLine tells on which line.
class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void wideRowEndsTheParse();
};

void TestCsv::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("quoted comma") << QByteArray("a,\"b,c\",d\r\ne,f,g\r\n")
                                  << Rows{{u"a"_s, u"b,c"_s, u"d"_s}, {u"e"_s, u"f"_s, u"g"_s}}
                                  << QList<int>{1, 2} << true;
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x")
                                    << Rows{{u"say \"hi\""_s, u"x"_s}} << QList<int>{1} << true;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFname,price\n")
                                     << Rows{{u"name"_s, u"price"_s}} << QList<int>{1} << true;
    // The semicolon is the separator here, so the comma in 12,50 stays part of the field.
    QTest::newRow("semicolons") << QByteArray("a;12,50;d\n") << Rows{{u"a"_s, u"12,50"_s, u"d"_s}}
                                << QList<int>{1} << true;
    QTest::newRow("line break in quotes")
        << QByteArray("\"one\ntwo\",x\ny,z\n") << Rows{{u"one\ntwo"_s, u"x"_s}, {u"y"_s, u"z"_s}}
        << QList<int>{1, 3} << true;
    // 0xC8 opens a two-byte UTF-8 sequence, but 0xC7 cannot continue it. The bytes are therefore
    // not UTF-8 and are read as code page 1256.
    QTest::newRow("code page 1256")
        << QByteArray("\xC8\xC7\xD1\xC7,1\n") << Rows{{u"\u0628\u0627\u0631\u0627"_s, u"1"_s}}
        << QList<int>{1} << false;
    QTest::newRow("utf-8 arabic") << QByteArray("\xD8\xA8\xD8\xA7,1")
                                  << Rows{{u"\u0628\u0627"_s, u"1"_s}} << QList<int>{1} << true;
    // A quote opens a quoted field only at the field's start.
    QTest::newRow("quote inside a field")
        << QByteArray("a\"b,c\n") << Rows{{u"a\"b"_s, u"c"_s}} << QList<int>{1} << true;
    QTest::newRow("tabs") << QByteArray("a\tb,c\td\n") << Rows{{u"a"_s, u"b,c"_s, u"d"_s}}
                          << QList<int>{1} << true;
    // Two separators make three fields, so the one after the last comma counts although it is
    // empty.
    QTest::newRow("empty fields") << QByteArray("a,,\n") << Rows{{u"a"_s, u""_s, u""_s}}
                                  << QList<int>{1} << true;
}

void TestCsv::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);
    QFETCH(bool, utf8);
    const Kolvo::CsvTable table = Kolvo::ParseCsv(bytes);
    QCOMPARE(table.rows, rows);
    QCOMPARE(table.lines, lines);
    QCOMPARE(table.utf8, utf8);
}

void TestCsv::wideRowEndsTheParse()
{
    // The rows before the wide one are kept; the wide one and all after it are not parsed.
    const QByteArray wide
        = QByteArray("a,1\n\"quoted\nfield\",2\n") + QByteArray(1000, ',') + "\nb,3\n";
    const Kolvo::CsvTable table = Kolvo::ParseCsv(wide);
    QCOMPARE(table.tooWideLine, 4);
    QCOMPARE(table.rows, (Rows{{u"a"_s, u"1"_s}, {u"quoted\nfield"_s, u"2"_s}}));
    QCOMPARE(table.lines, (QList<int>{1, 2}));
    // 1000 fields are still a row; the last row needs no line end to count as wide.
    QCOMPARE(Kolvo::ParseCsv(QByteArray(999, ',') + "\n").tooWideLine, 0);
    // 999 commas make 1000 fields, which ties the number used in this test to MaxCsvFields.
    QCOMPARE(Kolvo::ParseCsv(QByteArray(999, ',') + "\n").rows.first().size(), Kolvo::MaxCsvFields);
    QCOMPARE(Kolvo::ParseCsv("x\n" + QByteArray(1000, ',')).tooWideLine, 2);
    QCOMPARE(Kolvo::ParseCsv("x\n" + QByteArray(1000, ',')).rows.size(), 1);
}

QTEST_MAIN(TestCsv)
#include "tst_csv.moc"
