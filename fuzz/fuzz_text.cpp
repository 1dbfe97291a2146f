// SPDX-License-Identifier: LicenseRef-Proprietary
// The text helpers every typed number, date and stored text goes through: CleanText, Val, the
// rounding and number texts, ParseWrittenNumber, ParseDate and the day numbers, mobile numbers,
// DropLastChars.
#include "FuzzSupport.h"
#include "core/common/Dates.h"
#include "core/common/Numbers.h"
#include "core/common/Text.h"

#include <cmath>

using namespace Kolvo;

namespace {

void checkCleanText(const QString &text)
{
    const QString cleaned = CleanText(text);
    FUZZ_CHECK(!cleaned.contains(QChar::Null));
    FUZZ_CHECK(!cleaned.startsWith(u' ') && !cleaned.endsWith(u' '));
    FUZZ_CHECK(CleanText(cleaned) == cleaned);
    FUZZ_CHECK(QString(text).remove(QChar::Null).contains(cleaned));

    for (int n : {0, 1, 2, 5}) {
        const QString dropped = DropLastChars(text, n);
        FUZZ_CHECK(dropped == cleaned.left(qMax<qsizetype>(0, cleaned.size() - n)));
    }
    FUZZ_CHECK(DropLastChars(text, -1) == cleaned);
}

void checkVal(const QString &text)
{
    const double value = Val(text);
    FUZZ_CHECK(std::isfinite(value));
    // Blanks before the number and any non-number after it change nothing.
    FUZZ_CHECK(Val(QStringLiteral(" \t") + text) == value);
    FUZZ_CHECK(Val(text + u'x') == value);
}

void checkWrittenNumber(const QString &text)
{
    const std::optional<double> value = ParseWrittenNumber(text);
    if (value)
        FUZZ_CHECK(std::isfinite(*value) && *value >= 0);
    // Blanks anywhere are skipped.
    FUZZ_CHECK(ParseWrittenNumber(u' ' + text + u'\t') == value);
}

void checkNumber(double value)
{
    if (!std::isfinite(value))
        return;
    // Every number the program writes reads back the same.
    FUZZ_CHECK(Val(QString::number(value, 'g', 17)) == value);

    const double rounded = RoundHalfEven(value);
    FUZZ_CHECK(rounded == std::trunc(rounded));
    FUZZ_CHECK(std::fabs(rounded - value) <= 0.5);
    if (std::fabs(rounded - value) == 0.5)
        FUZZ_CHECK(std::fmod(rounded, 2.0) == 0.0);
    FUZZ_CHECK(Val(WholeNumberText(value)) == rounded || rounded == 0);

    const float single = float(qBound(-3.0e38, value, 3.0e38));
    const double back = Val(SingleText(single));
    FUZZ_CHECK(std::fabs(back - double(single)) <= std::fabs(double(single)) * 1e-6);
}

void checkDayNumber(double days)
{
    const QDateTime moment = FromDayNumber(days);
    const bool inRange = std::isfinite(days) && days >= -657434.0 && days < 2958466.0;
    FUZZ_CHECK(moment.isValid() == inRange);
    if (!inRange) {
        FUZZ_CHECK(FormatStamp(days).isEmpty());
        return;
    }
    FUZZ_CHECK(FormatStamp(days).size() == 14);
    FUZZ_CHECK(DateOnly(days) == std::trunc(days));
    // Within a millisecond, the resolution of a stored time.
    if (days >= 0)
        FUZZ_CHECK(std::fabs(ToDayNumber(moment) - days) <= 1.0 / 86400000.0 + days * 1e-15);
}

void checkParseDate(const QString &text)
{
    const DayNumber days = ParseDate(text);
    if (days == 0)
        return;
    const QDate date = FromDayNumber(days).date();
    FUZZ_CHECK(days == std::trunc(days));
    FUZZ_CHECK(date.isValid() && date.year() >= 100 && date.year() <= 9999);
    // The day it names, written day first or year first, names the same day.
    FUZZ_CHECK(ParseDate(date.toString(u"d-M-yyyy")) == days);
    FUZZ_CHECK(ParseDate(date.toString(u"yyyy/M/d")) == days);
    FUZZ_CHECK(IsValidDate(date.year(), date.month(), date.day()) == (date.year() >= 2000));
}

void checkMobile(const QString &text)
{
    const bool mobile = IsMobileNumber(text);
    FUZZ_CHECK(IsMobileNumber(u'0' + text) == mobile);
    if (mobile) {
        // Arabic-Indic and Persian digits count as the digits they stand for.
        qsizetype digits = 0;
        for (QChar ch : text) {
            const QChar western = WesternNumberChar(ch);
            digits += western >= u'0' && western <= u'9';
        }
        FUZZ_CHECK(digits >= 10);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const double number = input.takeNumber<double>();
    const QString text = QString::fromUtf8(input.rest());
    checkCleanText(text);
    checkVal(text);
    checkWrittenNumber(text);
    checkNumber(number);
    checkNumber(Val(text));
    checkDayNumber(number);
    checkDayNumber(Val(text));
    checkParseDate(text);
    checkMobile(text);
    return 0;
}
