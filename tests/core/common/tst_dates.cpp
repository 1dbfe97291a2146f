// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Dates.h"

#include <QTest>

using namespace Kolvo;
using namespace Qt::StringLiterals;

// Checks the conversions between calendar dates, day numbers held as double, and text. The day
// number is the common form: FromDayNumber and ToDayNumber go both ways, FormatStamp prints one,
// ParseDate produces one from typed text and DateOnly drops its time. Most tests take their cases
// from a _data function; the locale test also changes the process-wide default locale and has to
// put it back.
class TestDates : public QObject
{
    Q_OBJECT
private slots:
    void dayNumbers_data();
    void dayNumbers();
    void dayTextIsTheSameInEveryLocale_data();
    void dayTextIsTheSameInEveryLocale();
    void formatStamp_data();
    void formatStamp();
    void parseDate_data();
    void parseDate();
    void dateOnlyTruncatesTowardZero();
};

void TestDates::dayNumbers_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::newRow("zero date") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // Day 0 is 30 December 1899, so 1 January 1900 is two days later, day 2.
    QTest::newRow("first of 1900") << 2.0 << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    QTest::newRow("noon") << 45356.5 << QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    // Below zero the fraction still counts forward from midnight: -1.25 is day -1, 29 December,
    // plus a quarter of a day, 06:00. Plain subtraction from the epoch would give 28 December,
    // 18:00.
    QTest::newRow("quarter day before the epoch")
        << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
}

void TestDates::dayNumbers()
{
    QFETCH(double, days);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(FromDayNumber(days), dateTime);
    QCOMPARE(ToDayNumber(dateTime), days);
}

void TestDates::dayTextIsTheSameInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("month");
    // Under Arabic the locale would write Arabic-Indic digits and its own order; the program
    // writes every date one way, in the digits every other number uses.
    for (const char *locale : {"ar_EG", "C", "en_US", "fa_IR"}) {
        QTest::addRow("%s, 14 December 2026", locale)
            << QString::fromLatin1(locale) << QDate(2026, 12, 14) << u"2026-12-14"_s
            << u"2026-12"_s;
        QTest::addRow("%s, 5 March 2024", locale)
            << QString::fromLatin1(locale) << QDate(2024, 3, 5) << u"2024-03-05"_s << u"2024-03"_s;
        QTest::addRow("%s, no date", locale)
            << QString::fromLatin1(locale) << QDate() << QString() << QString();
    }
}

void TestDates::dayTextIsTheSameInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QDate, day);
    QFETCH(QString, text);
    QFETCH(QString, month);
    // A default-constructed QLocale is a copy of the current default, which is what must be
    // restored.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QString shown = DayText(day);
    const QString shownMonth = MonthText(day);
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the foreign locale to the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(shown, text);
    QCOMPARE(shownMonth, month);
}

void TestDates::formatStamp_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("expected");
    const double march5 = ToDayNumber(QDate(2024, 3, 5));
    // 847 minutes out of 1440 have no exact binary fraction, so cutting the time down instead of
    // rounding it could show 14:06.
    QTest::newRow("afternoon") << march5 + (14 * 60 + 7) / 1440.0 << u"24-03-05 14:07"_s;
    QTest::newRow("midnight") << march5 << u"24-03-05 00:00"_s;
    QTest::newRow("zero date") << 0.0 << u"99-12-30 00:00"_s;
    // Values without a printable date give an empty text rather than a wrong stamp.
    QTest::newRow("not a number") << qQNaN() << QString();
    QTest::newRow("infinite") << qInf() << QString();
    QTest::newRow("beyond 9999") << 1e9 << QString();
}

void TestDates::formatStamp()
{
    QFETCH(double, days);
    QFETCH(QString, expected);
    QCOMPARE(FormatStamp(days), expected);
}

void TestDates::parseDate_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDate>("expected");
    const QDate march15(2024, 3, 15);
    QTest::newRow("slashes") << u"15/3/2024"_s << march15;
    QTest::newRow("hyphens") << u"15-03-2024"_s << march15;
    QTest::newRow("spaces") << u"15 3 2024"_s << march15;
    QTest::newRow("backslashes") << u"15\\3\\2024"_s << march15;
    QTest::newRow("year first") << u"2024-03-15"_s << march15;
    QTest::newRow("two-digit year last") << u"1/2/24"_s << QDate(2024, 2, 1);
    // Read as year 24, month 2, day 1, although 24 could also be a day.
    QTest::newRow("two-digit year first") << u"24/2/1"_s << QDate(2024, 2, 1);
    // 24 became 2024 above and 30 becomes 1930 here, so the change of century lies between them.
    QTest::newRow("year 30 is 1930") << u"1/1/30"_s << QDate(1930, 1, 1);
    QTest::newRow("year 99 is 1999") << u"5/6/99"_s << QDate(1999, 6, 5);
    QTest::newRow("month 13 rolls into the next year") << u"1/13/2023"_s << QDate(2024, 1, 1);
    QTest::newRow("month 0 rolls back") << u"1/0/2024"_s << QDate(2023, 12, 1);
    // Day 0 is one day before 1 March, and 2024 is a leap year, hence 29 February.
    QTest::newRow("day 0 is the last of the month before") << u"0/3/2024"_s << QDate(2024, 2, 29);
    QTest::newRow("day 31 of April") << u"31/4/2024"_s << QDate(2024, 5, 1);
    QTest::newRow("surrounding spaces") << u"  15/3/2024  "_s << march15;
    QTest::newRow("arabic-indic digits") << u"١٥/٣/٢٠٢٤"_s << march15;
    QTest::newRow("persian digits, year first") << u"۲۰۲۴-۰۳-۱۵"_s << march15;
    // Year 2024 with month 0 is December 2023, and day 0 of that month is the last day of
    // November.
    QTest::newRow("missing parts count as 0") << u"2024"_s << QDate(2023, 11, 30);
    // Empty input gives day number 0, the same result as the out-of-range year below, so a caller
    // cannot tell the two apart by the value.
    QTest::newRow("empty is the zero date") << QString() << QDate(1899, 12, 30);
    QTest::newRow("beyond 9999 is the zero date") << u"1/1/99999"_s << QDate(1899, 12, 30);
}

void TestDates::parseDate()
{
    QFETCH(QString, input);
    QFETCH(QDate, expected);
    QCOMPARE(FromDayNumber(ParseDate(input)), QDateTime(expected, QTime(0, 0)));
}

void TestDates::dateOnlyTruncatesTowardZero()
{
    QCOMPARE(DateOnly(45356.75), 45356.0);
    // Rounding down would give -2, the wrong day: -1.25 lies on day -1, as the day number test
    // shows.
    QCOMPARE(DateOnly(-1.25), -1.0);
    QCOMPARE(DateOnly(0.0), 0.0);
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
