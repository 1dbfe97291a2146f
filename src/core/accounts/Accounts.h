// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Dates.h"
#include "core/store/PrescriptionRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class NamesByMobile;

// The accounts list: the money taken in over a range of days, one line per prescription on which
// an amount was paid, and what is made of it (the total, the takings per day or month, the CSV).
namespace Accounts {

constexpr int FirstClinic = 1;
constexpr int LastClinic = 7;
// Past this many days the takings are summed per month rather than per day.
constexpr int MostDaysPerDay = 62;

struct Line
{
    int number = 0; // the prescription's record number
    QString patientName;
    QString doctorName;
    // The amount paid rounded to a whole number, a half to the even neighbour; 0 for a stored
    // value that is not a finite number, which shows as an empty cell.
    double amount = 0;
    QString amountText;
    QDate day;
};

struct Listing
{
    // The first day is after the last: nothing can be listed.
    bool reversedRange = false;
    // Newest (highest record number) first.
    QList<Line> lines;
    // The sum of the rounded amounts shown, not of the stored ones.
    double total = 0;
};

// The lines of every prescription with an amount paid other than 0 (negative amounts count) whose
// day lies from `from` to `to`, both whole days included, of clinic number `clinic` or of every
// clinic when none is given.
Listing BuildList(const PrescriptionStore &PrescriptionTable, const NamesByMobile &names,
                  QDate from, QDate to, std::optional<int> clinic);

// A whole number of money as the list shows it.
QString AmountText(double amount);

struct Period
{
    QDate first; // the period's first day (the first of the month for months)
    QString label;
    double amount = 0;
};

// The takings per day from `from` to `to`, every day of the range present (a day without takings
// is 0), or per calendar month when the range spans more than MostDaysPerDay days. Empty when the
// range is reversed or invalid.
QList<Period> TakingsByPeriod(const Listing &listing, QDate from, QDate to);

// The list as table cells for a spreadsheet: a heading row, one row a line, and the total.
QList<QStringList> CsvRows(const Listing &listing);

} // namespace Accounts
