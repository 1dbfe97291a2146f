// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/accounts/Accounts.h"

#include "core/common/Text.h"
#include "core/people/NamesByMobile.h"

#include <cmath>

namespace Accounts {

Listing BuildList(const PrescriptionStore &PrescriptionTable, const NamesByMobile &names,
                  QDate from, QDate to, std::optional<int> clinic)
{
    Listing listing;
    if (!from.isValid() || !to.isValid())
        return listing;
    if (from > to) {
        listing.reversedRange = true;
        return listing;
    }
    const Kolvo::DayNumber first = Kolvo::ToDayNumber(from);
    const Kolvo::DayNumber last = Kolvo::ToDayNumber(to);
    for (int n = PrescriptionTable.capacity(); n >= 1; --n) {
        const PrescriptionRecord &record = PrescriptionTable[n];
        const float paid = record.AmountPaid.value();
        if (paid == 0.0f)
            continue;
        if (clinic && record.ClinicNo.value() != *clinic)
            continue;
        const Kolvo::DayNumber day = Kolvo::DateOnly(record.PrescDate.value());
        // Written this way round, a date that is not a number is outside every range.
        if (!(day >= first && day <= last))
            continue;
        const double amount = std::isfinite(paid) ? Kolvo::RoundHalfEven(paid) : 0.0;
        listing.lines.append({n, names.patientName(record.PatientMobile),
                              names.doctorName(record.DoctorMobile), amount,
                              std::isfinite(paid) ? AmountText(amount) : QString(),
                              from.addDays(qint64(day - first))});
        listing.total += amount;
    }
    return listing;
}

QString AmountText(double amount)
{
    // No "-0" for a small negative amount rounded away.
    return QString::number(amount == 0 ? 0.0 : amount, 'f', 0);
}

QList<Period> TakingsByPeriod(const Listing &listing, QDate from, QDate to)
{
    QList<Period> periods;
    if (!from.isValid() || !to.isValid() || from > to)
        return periods;
    const bool byMonth = from.daysTo(to) + 1 > MostDaysPerDay;
    auto periodOf
        = [byMonth](QDate day) { return byMonth ? QDate(day.year(), day.month(), 1) : day; };
    for (QDate day = periodOf(from); day <= to; day = byMonth ? day.addMonths(1) : day.addDays(1)) {
        periods.append(
            {day,
             byMonth ? day.toString(QStringLiteral("M/yyyy")) : day.toString(QStringLiteral("d/M")),
             0.0});
    }
    const QDate start = periods.first().first;
    for (const Line &line : listing.lines) {
        const QDate period = periodOf(line.day);
        const qint64 k = byMonth
            ? qint64(period.year() - start.year()) * 12 + (period.month() - start.month())
            : start.daysTo(period);
        if (k >= 0 && k < periods.size())
            periods[k].amount += line.amount;
    }
    return periods;
}

QList<QStringList> CsvRows(const Listing &listing)
{
    QList<QStringList> rows;
    rows.append({QStringLiteral("رقم الروشتة"), QStringLiteral("المريض"), QStringLiteral("الطبيب"),
                 QStringLiteral("المبلغ")});
    for (const Line &line : listing.lines)
        rows.append(
            {QString::number(line.number), line.patientName, line.doctorName, line.amountText});
    rows.append({QStringLiteral("الاجمالي"), QString(), QString(), AmountText(listing.total)});
    return rows;
}

} // namespace Accounts
