// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Dates.h"

#include "core/common/Text.h"

#include <cmath>

namespace Kolvo {
namespace {

// Converts between calendar dates and day numbers, which count days from this epoch and carry the
// time of day as a fraction, and writes or reads dates as text. Invalid or empty input becomes
// 0.0, which is also the number of the epoch day itself. Going back, a number out of range gives
// an invalid QDateTime.
const QDate Epoch(1899, 12, 30);
constexpr double MillisecondsPerDay = 86400000.0;

} // namespace

DayNumber ToDayNumber(QDate date)
{
    return date.isValid() ? double(Epoch.daysTo(date)) : 0.0;
}

DayNumber ToDayNumber(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const double days = double(Epoch.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / MillisecondsPerDay;
    // Before the epoch the fraction is subtracted, since FromDayNumber takes it by magnitude: 29
    // December 1899 06:00 is -1.25, not -0.75.
    return days >= 0 ? days + fraction : days - fraction;
}

bool IsDayNumberInRange(DayNumber days)
{
    return std::isfinite(days) && days >= -657434.0 && days < 2958466.0;
}

QDateTime FromDayNumber(DayNumber days)
{
    // Beyond the years 100-9999 no date-time is stored by the program.
    if (!IsDayNumberInRange(days))
        return {};
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 msecs = qint64(std::llround(fraction * MillisecondsPerDay));
    QDate date = Epoch.addDays(qint64(whole));
    // Rounding can reach a full day, which QTime cannot hold: 1.999999999 rounds to 86400000 ms
    // and becomes midnight of day 2.
    if (msecs >= qint64(MillisecondsPerDay)) {
        msecs -= qint64(MillisecondsPerDay);
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString DayText(QDate day)
{
    // Built from the numbers, never through a locale: the digits stay Western under every LANG.
    return day.isValid()
        ? QStringLiteral("%1-%2").arg(MonthText(day)).arg(day.day(), 2, 10, QLatin1Char('0'))
        : QString();
}

QString MonthText(QDate day)
{
    return day.isValid() ? QStringLiteral("%1-%2")
                               .arg(day.year(), 4, 10, QLatin1Char('0'))
                               .arg(day.month(), 2, 10, QLatin1Char('0'))
                         : QString();
}

QString FormatStamp(DayNumber dateTime)
{
    const QDateTime value = FromDayNumber(dateTime);
    if (!value.isValid())
        return {};
    return value.toString(u"yy-MM-dd HH:mm");
}

DayNumber ParseDate(QStringView text)
{
    if (text.isEmpty())
        return 0.0;
    QString cleaned = CleanText(text);
    cleaned.replace(u'/', u'-').replace(u'\\', u'-').replace(u' ', u'-');
    const QStringList parts = cleaned.split(u'-');
    // A missing part counts as 0 and rolls back: "2024" alone gives month 0 and day 0, hence 30
    // November 2023.
    auto part = [&parts](int i) { return i < parts.size() ? Val(parts[i]) : 0.0; };
    const double first = part(0);
    const double last = part(2);
    // The larger outer part is the year, so "25/6/2024" and "2024-6-25" give the same day.
    const double yearPart = last >= first ? last : first;
    const double dayPart = last >= first ? first : last;

    const double year = RoundHalfEven(yearPart);
    const double month = RoundHalfEven(part(1));
    const double day = RoundHalfEven(dayPart);
    // Bounds the values before they are cast to int and qint64 below.
    if (std::fabs(year) > 1e6 || std::fabs(month) > 1e6 || std::fabs(day) > 1e8)
        return 0.0;

    int fullYear = int(year);
    // Two-digit years fall in 1930 to 2029: 29 gives 2029, 30 gives 1930.
    if (fullYear >= 0 && fullYear <= 29)
        fullYear += 2000;
    else if (fullYear >= 30 && fullYear <= 99)
        fullYear += 1900;
    // Month and day roll over from the first of the year: month 13 is January of the next year,
    // day 0 is the last day of the month before.
    const QDate date = QDate(fullYear, 1, 1).addMonths(int(month) - 1).addDays(qint64(day) - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return 0.0;
    return ToDayNumber(date);
}

// Unlike ParseDate, nothing rolls over here: 30 February is refused.
bool IsValidDate(int y, int m, int d)
{
    if (y < 2000 || m < 1 || d < 1)
        return false;
    return QDate::isValid(y, m, d);
}

DayNumber DateOnly(DayNumber dateTime)
{
    // Truncating toward zero matches the sign rule of ToDayNumber: -1.25 gives -1, the same day,
    // where floor would give the day before.
    return std::trunc(dateTime);
}

} // namespace Kolvo
