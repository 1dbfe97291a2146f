// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Dates.h"
#include "core/store/PrescriptionRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ArchiveShelf;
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
    int number = 0; // the prescription's record number, in its archive file for an archived one
    QString patientName;
    QString doctorName;
    // The amount paid rounded to a whole number, a half to the even neighbour; 0 for a stored
    // value that is not a finite number, which shows as an empty cell.
    double amount = 0;
    QString amountText;
    QDate day;
    // The period of the archive that holds it; empty for the prescription file.
    QString archive;
};

struct Listing
{
    // What was asked for: the range and the clinic (none for every clinic). An invalid `from`
    // marks a listing never built.
    QDate from;
    QDate to;
    std::optional<int> clinic;
    // The first day is after the last: nothing can be listed.
    bool reversedRange = false;
    // Newest (highest record number) first.
    QList<Line> lines;
    // The sum of the rounded amounts shown, not of the stored ones.
    double total = 0;
};

// The lines of every prescription with an amount paid other than 0 (negative amounts count) whose
// day lies from `from` to `to`, both whole days included, of clinic number `clinic` or of every
// clinic when none is given. The archived prescriptions follow those of the prescription file,
// when archives are given.
Listing BuildList(const PrescriptionStore &PrescriptionTable, const NamesByMobile &names,
                  QDate from, QDate to, std::optional<int> clinic,
                  const ArchiveShelf *archives = nullptr);

// The number of a line as the list shows it: an archived one marked as such.
QString NumberText(const Line &line);

// A whole number of money as the list shows it.
QString AmountText(double amount);

// The clinic filter as the user reads it: "كل العيادات" or "العيادة 2", the number kept left to
// right when `isolated` (for text shown on screen or paper; a file name takes no control
// characters).
QString ClinicText(std::optional<int> clinic, bool isolated = true);

// What a listing covers, as the screen and the printed heading name it: the range, then the
// clinic filter, each date a left-to-right isolate inside the Arabic text.
QString Heading(const Listing &listing);

// The file name offered for the listing's CSV: the range and the clinic filter.
QString CsvFileName(const Listing &listing);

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

// Which periods carry a label on an axis `axisWidth` wide, when a label needs `labelWidth`: every
// period when the labels fit, otherwise every nth one, n a whole number of weeks for days and
// of months for months (2, 3, 6, 12...), so that no label overlaps or is cut. Indexes into
// `periods`, the earliest first.
QList<qsizetype> LabelledPeriods(const QList<Period> &periods, double axisWidth, double labelWidth);

// The list as table cells for a spreadsheet: a heading row, one row a line (number, day, patient,
// doctor, amount), and the total.
QList<QStringList> CsvRows(const Listing &listing);

} // namespace Accounts
