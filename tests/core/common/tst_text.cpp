// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/ListHelpers.h"
#include "core/common/Text.h"

#include <QStringListModel>
#include <QTest>

using namespace Kolvo;
using namespace Qt::StringLiterals;

// Pins down helpers that take text as people type it or as padded fields hold it: cleaning,
// cutting the tail, reading a leading number, recognising and storing mobile numbers, searching a
// list and choosing a layout direction, along with rounding of halves to even. Most tests are
// tables, where a `_data` slot supplies rows and its partner makes the comparison. Arabic-Indic
// and Persian digits must count the same as Western ones wherever a number is read. The mobile
// tests also tie two helpers together, since a number's stored form must be judged like its typed
// form.
class TestText : public QObject
{
    Q_OBJECT
private slots:
    void cleanText_data();
    void cleanText();
    void dropLastChars_data();
    void dropLastChars();
    void val_data();
    void val();
    void roundHalfEven_data();
    void roundHalfEven();
    void isMobileNumber_data();
    void isMobileNumber();
    void storedMobileIsWesternDigits();
    void listContainsIgnoresCaseButNotParts();
    void textDirection_data();
    void textDirection();
};

void TestText::cleanText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const QChar nul(QChar::Null);
    // Makes a 50-character field: 11 of text, 20 spaces, then 19 NULs. The NULs come last, so
    // trimming spaces before removing NULs would leave the spaces in place.
    QTest::newRow("field padded with spaces and NULs")
        << QString(u"Panadol 500"_s + QString(20, u' ') + QString(19, nul)) << u"Panadol 500"_s;
    QTest::newRow("spaces only") << QString(50, u' ') << QString();
    QTest::newRow("NULs only") << QString(11, nul) << QString();
    QTest::newRow("leading spaces") << u"   abc"_s << u"abc"_s;
    QTest::newRow("inner spaces kept") << u" a  b "_s << u"a  b"_s;
    QTest::newRow("inner NUL removed") << QString(u"ab"_s + QString(nul) + u"cd"_s) << u"abcd"_s;
    // Only the NUL goes; the space on each side of it stays, which leaves two spaces between a and
    // b.
    QTest::newRow("NUL between spaces joins them")
        << QString(u"a "_s + QString(nul) + u" b"_s) << u"a  b"_s;
    // QString::trimmed() strips tabs as well, so it cannot stand in for the trimming expected
    // here.
    QTest::newRow("tabs are not spaces") << u"\tx\t"_s << u"\tx\t"_s;
    QTest::newRow("arabic") << u"  محمد علي  "_s << u"محمد علي"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestText::cleanText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // QString equality treats null and empty as equal, so the rows expecting QString() accept
    // either one.
    QCOMPARE(CleanText(input), expected);
}

void TestText::dropLastChars_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing separator") << u"405-4275-"_s << 1 << u"405-4275"_s;
    QTest::newRow("two characters") << u"abcdef"_s << 2 << u"abcd"_s;
    // Cleaning comes before counting: "  abc  " becomes "abc" and then loses its c. Cutting first
    // would remove only a trailing space and give "abc".
    QTest::newRow("cleaned first") << u"  abc  "_s << 1 << u"ab"_s;
    QTest::newRow("more than the text") << u"ab"_s << 5 << QString();
    QTest::newRow("zero") << u"abc"_s << 0 << u"abc"_s;
    // The cut goes by position. Removing the tail by searching for its text would also take the
    // earlier hyphens.
    QTest::newRow("tail repeats inside") << u"a-a-a-"_s << 1 << u"a-a-a"_s;
    QTest::newRow("empty") << QString() << 1 << QString();
    // Carets and asterisks have no special meaning in the input, so a marker string used inside
    // the cut must not clash with them. This row loses just its final caret.
    QTest::newRow("ends in part of a marker") << u"0^^^^^*x^^*^"_s << 1 << u"0^^^^^*x^^*"_s;
    QTest::newRow("holds a marker") << u"a^^*^^b"_s << 1 << u"a^^*^^"_s;
}

void TestText::dropLastChars()
{
    QFETCH(QString, input);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(DropLastChars(input, n), expected);
}

void TestText::val_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << u"150"_s << 150.0;
    QTest::newRow("decimal") << u"12.5"_s << 12.5;
    QTest::newRow("leading blanks") << u"  7"_s << 7.0;
    // Blanks are skipped even between digits, so "1 2 3" reads as 123; in "25 mg" below it is the
    // m that ends the number, not the blank.
    QTest::newRow("blanks inside the digits") << u"1 2 3"_s << 123.0;
    QTest::newRow("stops at a letter") << u"25 mg"_s << 25.0;
    QTest::newRow("stops at a second point") << u"1.2.3"_s << 1.2;
    QTest::newRow("negative") << u"-40"_s << -40.0;
    QTest::newRow("exponent") << u"1e3"_s << 1000.0;
    // An e with no digits after it is not an exponent, so the 12 read before it stands.
    QTest::newRow("dangling exponent") << u"12e"_s << 12.0;
    // Text without a number gives 0, so a caller cannot tell "abc" from "0" by the result.
    QTest::newRow("no number") << u"abc"_s << 0.0;
    QTest::newRow("sign only") << u"-"_s << 0.0;
    QTest::newRow("point only") << u"."_s << 0.0;
    QTest::newRow("leading point") << u".5"_s << 0.5;
    QTest::newRow("arabic text") << u"مائة"_s << 0.0;
    // As an Arabic keyboard types numbers.
    QTest::newRow("arabic-indic digits") << u"٣٠٠"_s << 300.0;
    QTest::newRow("one arabic-indic digit") << u"٢"_s << 2.0;
    QTest::newRow("persian digits") << u"۱۵۰"_s << 150.0;
    QTest::newRow("arabic decimal separator") << u"٢٫٥"_s << 2.5;
    QTest::newRow("arabic digits with a point") << u"١٢.٥"_s << 12.5;
    QTest::newRow("arabic digits then a word") << u"٣٠٠ جنيه"_s << 300.0;
    // Digits of different scripts may share one number, so the script cannot be settled once from
    // the first digit.
    QTest::newRow("western and arabic mixed") << u"1٥0"_s << 150.0;
    QTest::newRow("negative arabic") << u"-٤٠"_s << -40.0;
    QTest::newRow("arabic exponent digits") << u"1e٣"_s << 1000.0;
    // The Arabic comma ends the number, giving 2, whereas the Arabic decimal separator in the row
    // above for 2.5 acts as a point.
    QTest::newRow("arabic comma is no point") << u"٢،٥"_s << 2.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void TestText::val()
{
    QFETCH(QString, input);
    QFETCH(double, expected);
    QCOMPARE(Val(input), expected);
}

void TestText::roundHalfEven_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");
    // Exact halves go to the even neighbour: 0.5 and 2.5 go down to 0 and 2, 1.5 and 3.5 up to 2
    // and 4. std::round would give 1 and 3 for the first pair.
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("3.5") << 3.5 << 4.0;
    QTest::newRow("2.51") << 2.51 << 3.0;
    QTest::newRow("2.49") << 2.49 << 2.0;
    // Evenness decides below zero too, not a fixed direction: -2.5 goes up to -2 and -3.5 goes
    // down to -4.
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0;
    QTest::newRow("whole") << 7.0 << 7.0;
}

void TestText::roundHalfEven()
{
    QFETCH(double, input);
    QFETCH(double, expected);
    QCOMPARE(RoundHalfEven(input), expected);
}

void TestText::isMobileNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("expected");
    QTest::newRow("010") << u"01012345678"_s << true;
    QTest::newRow("011") << u"01112345678"_s << true;
    QTest::newRow("012") << u"01212345678"_s << true;
    QTest::newRow("015") << u"01512345678"_s << true;
    QTest::newRow("without the leading zero") << u"1012345678"_s << true;
    QTest::newRow("spaces inside") << u"010 1234 5678"_s << true;
    QTest::newRow("text after the number") << u"01012345678 home"_s << true;
    // Without its leading zero this has nine digits, one fewer than the accepted 1012345678, so a
    // total of ten digits is not enough by itself.
    QTest::newRow("ten digits beginning 010") << u"0101234567"_s << false;
    QTest::newRow("013") << u"01312345678"_s << false;
    QTest::newRow("hyphens after three digits") << u"010-1234-5678"_s << false;
    QTest::newRow("twelve digits") << u"010123456789"_s << false;
    // Extra leading zeros do not count: dropping both leaves 1012345678, the same ten digits as
    // the accepted forms.
    QTest::newRow("two leading zeros") << u"001012345678"_s << true;
    QTest::newRow("landline") << u"0223456789"_s << false;
    QTest::newRow("arabic-indic digits") << u"٠١٠١٢٣٤٥٦٧٨"_s << true;
    QTest::newRow("persian digits") << u"۰۱۵۱۲۳۴۵۶۷۸"_s << true;
    QTest::newRow("arabic-indic 013") << u"٠١٣١٢٣٤٥٦٧٨"_s << false;
    QTest::newRow("empty") << QString() << false;
}

// The second comparison also covers rejected rows, so storing must not turn text that was no
// mobile number into one.
void TestText::isMobileNumber()
{
    QFETCH(QString, input);
    QFETCH(bool, expected);
    QCOMPARE(IsMobileNumber(input), expected);
    // What is a mobile number as typed stays one as stored.
    QCOMPARE(IsMobileNumber(StoredMobile(input)), expected);
}

void TestText::storedMobileIsWesternDigits()
{
    QCOMPARE(StoredMobile(u"  ٠١٠١٢٣٤٥٦٧٨ "), u"01012345678"_s);
    // Storing trims the ends and converts the digits but keeps inner spaces, so stored numbers may
    // still contain them.
    QCOMPARE(StoredMobile(u"۰۱۲ ۱۲۳۴ ۵۶۷۸"), u"012 1234 5678"_s);
    QCOMPARE(StoredMobile(u"01012345678"), u"01012345678"_s);
}

void TestText::listContainsIgnoresCaseButNotParts()
{
    QStringListModel list({u"ABC"_s});
    // Whole entries are compared without regard to case: "ABC" answers to "abc", while "abc 500"
    // does not.
    QVERIFY(ListContains(list, u"abc"));
    QStringListModel other({u"abc 500"_s});
    QVERIFY(!ListContains(other, u"abc"));

    // The result tells whether an entry was added. "aBc" counts as present, so the list keeps its
    // "ABC" spelling, and "xyz" goes to the end.
    QVERIFY(!AddIfMissing(list, u"aBc"));
    QVERIFY(AddIfMissing(list, u"xyz"));
    QCOMPARE(list.stringList(), QStringList({u"ABC"_s, u"xyz"_s}));
}

void TestText::textDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("drug name ending in a point")
        << u"AUGMENTIN 625 MG 10 F.C.TABS."_s << Qt::LeftToRight;
    QTest::newRow("Arabic name") << u"أحمد محمود"_s << Qt::RightToLeft;
    // Digits and punctuation are passed over until a letter decides, here the M of MG. Later
    // letters of the other script change nothing, as the two mixed rows show.
    QTest::newRow("Latin after leading digits and punctuation")
        << u"(1) 500 MG"_s << Qt::LeftToRight;
    QTest::newRow("Arabic dose with Latin inside")
        << u"قرص PANADOL كل 8 ساعات"_s << Qt::RightToLeft;
    QTest::newRow("Latin dose with Arabic inside") << u"1 tab بعد الاكل"_s << Qt::LeftToRight;
    QTest::newRow("digits only keep the box's own") << u"01012345678"_s << Qt::LayoutDirectionAuto;
    QTest::newRow("empty keeps the box's own") << QString() << Qt::LayoutDirectionAuto;
    // U+1D400 takes two UTF-16 units, so the letter is seen whole only when the surrogate pair is
    // read as one code point.
    QTest::newRow("letter outside the BMP") << u"\U0001D400x"_s << Qt::LeftToRight;
}

void TestText::textDirection()
{
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, direction);
    // The second argument comes back when the text has no letter. Passing Auto keeps that case
    // distinct from a real left or right decision.
    QCOMPARE(TextDirection(text, Qt::LayoutDirectionAuto), direction);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
