// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

// A stored date-time is a count of days since 30 December 1899 at midnight, the fraction being
// the time of day; 0 (the zero date) stands for no date. Before the zero date the whole part
// counts backwards while the fraction still counts forwards: -1.25 is 29 December 1899, 06:00.
namespace Kolvo {

using DayNumber = double;

DayNumber ToDayNumber(const QDateTime &dateTime);
DayNumber ToDayNumber(QDate date);
// An invalid QDateTime when the number is not finite or lies outside the years 100-9999.
QDateTime FromDayNumber(DayNumber days);
// True for a finite day number of the years 100 to 9999, the ones FromDayNumber turns into a
// date-time.
bool IsDayNumberInRange(DayNumber days);

// A day as the program shows it everywhere, on screen, on paper and in file names: year-month-day,
// "2024-03-05", in Western digits whatever the system's language. Empty text for an invalid date.
// Inside Arabic text it goes in a left-to-right isolate (Kolvo::LeftToRight), or the bidirectional
// algorithm reorders its parts.
QString DayText(QDate day);
// A calendar month in the same form: "2024-03".
QString MonthText(QDate day);

// "YY-MM-DD hh:nn", e.g. 24-03-05 14:07; empty text when the value is no date.
QString FormatStamp(DayNumber dateTime);

// A date typed as day-month-year or year-month-day, with "/", "\", "-" or blanks between the
// parts; month and day roll over into the neighbouring month or year. Empty text gives the
// zero date; so does a date outside the years 100-9999.
DayNumber ParseDate(QStringView text);

// The whole-day part, truncated toward zero.
DayNumber DateOnly(DayNumber dateTime);

// True when year y (2000 or later), month m and day d name a day that exists: 31 April and
// 29 February outside leap years do not.
bool IsValidDate(int y, int m, int d);

} // namespace Kolvo
