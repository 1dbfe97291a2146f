// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Numbers.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace Kolvo;
using namespace Qt::StringLiterals;

// Checks number conversions that refuse a value instead of clamping or wrapping it: double to a
// chosen integer type, double to float, and typed text to double. Each returns an optional, so the
// tests ask first whether a value came back and, where one did, which. Qt Test runs a test slot
// once per row of the slot with the same name plus `_data`, so the column names and types added
// there must agree with what QFETCH reads.
class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void toInteger_data();
    void toInteger();
    void toSingle_data();
    void toSingle();
    void writtenNumber_data();
    void writtenNumber();
};

void TestNumbers::toInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fitsInt"); // and then the int is the whole part
    QTest::addColumn<bool>("fitsInt16");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("small") << 12.75 << true << true;
    QTest::newRow("negative fraction") << -2.5 << true << true;
    // The limit applies to the whole part: 2147483647.9 lies above the largest int, yet it
    // truncates to 2147483647, which fits.
    QTest::newRow("largest int") << 2147483647.9 << true << false;
    QTest::newRow("one past the largest int") << 2147483648.0 << false << false;
    QTest::newRow("smallest int") << -2147483648.0 << true << false;
    QTest::newRow("one below the smallest int") << -2147483649.0 << false << false;
    QTest::newRow("largest int16") << 32767.0 << true << true;
    QTest::newRow("one past the largest int16") << 32768.0 << true << false;
    QTest::newRow("typed 5e31") << 5e31 << false << false;
    QTest::newRow("infinite") << inf << false << false;
    QTest::newRow("minus infinite") << -inf << false << false;
    // NaN compares false with both bounds, so a check that only rejects values below or above the
    // range would let it through.
    QTest::newRow("NaN") << std::nan("") << false << false;
}

void TestNumbers::toInteger()
{
    QFETCH(double, value);
    QFETCH(bool, fitsInt);
    QFETCH(bool, fitsInt16);
    const std::optional<int> asInt = Kolvo::ToInteger<int>(value);
    QCOMPARE(asInt.has_value(), fitsInt);
    if (asInt)
        QCOMPARE(double(*asInt), std::trunc(value));
    QCOMPARE(Kolvo::ToInteger<qint16>(value).has_value(), fitsInt16);
    // 2^63 is exact as a double and one past the largest qint64.
    QVERIFY(!Kolvo::ToInteger<qint64>(9223372036854775808.0));
    // The sign alone does not decide for an unsigned type: -0.5 truncates to 0 and fits, while
    // -1.0 has no place in it.
    QCOMPARE(Kolvo::ToInteger<quint16>(-0.5), std::optional<quint16>(0));
    QVERIFY(!Kolvo::ToInteger<quint16>(-1.0));
}

void TestNumbers::toSingle_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::newRow("fee") << 150.0 << true;
    // Every float is exact as a double, so this is the bound itself and must be accepted.
    QTest::newRow("largest single") << double(std::numeric_limits<float>::max()) << true;
    QTest::newRow("beyond a single") << 1e39 << false;
    QTest::newRow("negative beyond a single") << -1e39 << false;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("NaN") << std::nan("") << false;
}

void TestNumbers::toSingle()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    const std::optional<float> single = Kolvo::ToSingle(value);
    QCOMPARE(single.has_value(), fits);
    // float(value) is defined only for values in float's range, so the comparison waits until the
    // conversion has accepted the value.
    if (single)
        QCOMPARE(*single, float(value));
}

void TestNumbers::writtenNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected"); // -1: not a number
    // Past any price's bound, and with the digits an Arabic keyboard types.
    QTest::newRow("large") << u"1,000,000,000"_s << 1e9;
    QTest::newRow("points group") << u"1.250.000"_s << 1250000.0;
    QTest::newRow("comma then point") << u"1,250.75"_s << 1250.75;
    // A blank can group thousands too, and the lone comma before a single digit is then the
    // decimal mark: 1 250,5 gives 1250.5.
    QTest::newRow("blanks inside") << u"1 250,5"_s << 1250.5;
    QTest::newRow("Arabic digits and separators")
        << u"\u0661\u066C\u0662\u0665\u0660\u066B\u0665"_s << 1250.5;
    QTest::newRow("group not of three") << u"1,25,0"_s << -1.0;
    QTest::newRow("point grouped wrongly") << u"12.50,5"_s << -1.0;
    QTest::newRow("sign") << u"+5"_s << -1.0;
    QTest::newRow("exponent") << u"1e5"_s << -1.0;
    QTest::newRow("blanks only") << u" \t"_s << -1.0;
    QTest::newRow("point alone") << u"."_s << -1.0;
    // 400 nines exceed the largest double, about 1.8e308, so overflow has to count as no number
    // and not as infinity.
    QTest::newRow("infinite") << (u"9"_s.repeated(400)) << -1.0;
}

void TestNumbers::writtenNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> value = ParseWrittenNumber(text);
    // A negative marker is free for use because no row expects a negative result; value_or(0) only
    // supplies the number shown on failure.
    if (expected < 0)
        QVERIFY2(!value, qPrintable(QString::number(value.value_or(0))));
    else
        QCOMPARE(value, std::optional<double>(expected));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
