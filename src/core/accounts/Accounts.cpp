// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/accounts/Accounts.h"

#include "core/archive/ArchiveShelf.h"
#include "core/common/Text.h"
#include "core/people/NamesByMobile.h"

#include <cmath>

namespace Accounts {

namespace {

// One prescription's line when it counts in the listing.
template <typename Prescription>
void addLine(Listing &listing, const Prescription &record, int number, const QString &archive,
             const NamesByMobile &names, Kolvo::DayNumber first, Kolvo::DayNumber last)
{
    const float paid = record.AmountPaid.value();
    // Only an exact zero is left out. A NaN compares unequal to 0, so it goes on and gets a line
    // with an empty amount, while a stored 0.5 gets a line that reads 0.
    if (paid == 0.0f)
        return;
    if (listing.clinic && record.ClinicNo.value() != *listing.clinic)
        return;
    const Kolvo::DayNumber day = Kolvo::DateOnly(record.PrescDate.value());
    // Written this way round, a date that is not a number is outside every range.
    if (!(day >= first && day <= last))
        return;
    // Each amount is rounded before it is summed, so the total always agrees with the lines shown:
    // 2.5 and 3.5 are listed as 2 and 4 and add 6. A NaN or an infinity adds 0 and can't spoil the
    // total.
    const double amount = std::isfinite(paid) ? Kolvo::RoundHalfEven(paid) : 0.0;
    // The date is rebuilt as an offset from the start of the range, so a prescription on the first
    // day gets offset 0 and `from` itself.
    listing.lines.append({number, names.patientName(record.PatientMobile),
                          names.doctorName(record.DoctorMobile), amount,
                          std::isfinite(paid) ? AmountText(amount) : QString(),
                          listing.from.addDays(qint64(day - first)), archive});
    listing.total += amount;
}

} // namespace

Listing BuildList(const PrescriptionStore &PrescriptionTable, const NamesByMobile &names,
                  QDate from, QDate to, std::optional<int> clinic, const ArchiveShelf *archives)
{
    Listing listing;
    if (!from.isValid() || !to.isValid())
        return listing;
    // The request is stored before the order check, so even a reversed range comes back with the
    // dates and clinic that were asked for.
    listing.from = from;
    listing.to = to;
    listing.clinic = clinic;
    if (from > to) {
        listing.reversedRange = true;
        return listing;
    }
    const Kolvo::DayNumber first = Kolvo::ToDayNumber(from);
    const Kolvo::DayNumber last = Kolvo::ToDayNumber(to);
    // Record numbers start at 1, and counting down from the capacity puts the highest number first
    // without a sort.
    for (int n = PrescriptionTable.capacity(); n >= 1; --n)
        addLine(listing, PrescriptionTable[n], n, QString(), names, first, last);
    if (!archives)
        return listing;
    const std::vector<ArchiveShelf::Entry> &entries = archives->entries();
    QString period;
    int periodOf = -1;
    // Walked from the back, so the last archived entry gives the first archived line.
    for (auto i = entries.crbegin(); i != entries.crend(); ++i) {
        // The period text is fetched again only when the file differs from the previous entry's,
        // so a run of entries from one archive shares one lookup.
        if (i->file != periodOf) {
            periodOf = i->file;
            period = archives->period(periodOf);
        }
        addLine(listing, *i, i->number, period, names, first, last);
    }
    return listing;
}

QString NumberText(const Line &line)
{
    return line.archive.isEmpty() ? QString::number(line.number)
                                  : QStringLiteral("%1 (أرشيف)").arg(line.number);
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
    // Both end days count, hence the 1: 1 January to 3 March of a common year is 62 days and stays
    // per day, while 4 March makes 63 and switches to months.
    const bool byMonth = from.daysTo(to) + 1 > MostDaysPerDay;
    auto periodOf
        = [byMonth](QDate day) { return byMonth ? QDate(day.year(), day.month(), 1) : day; };
    // Every period is added in order and without gaps, even when nothing was taken in. The index
    // worked out for each line below depends on that.
    for (QDate day = periodOf(from); day <= to; day = byMonth ? day.addMonths(1) : day.addDays(1)) {
        periods.append({day, byMonth ? Kolvo::MonthText(day) : Kolvo::DayText(day), 0.0});
    }
    // There is at least one period here, because the period of `from` starts no later than `from`,
    // which is not after `to`.
    const QDate start = periods.first().first;
    for (const Line &line : listing.lines) {
        const QDate period = periodOf(line.day);
        // The position is computed rather than searched for. With months starting at November
        // 2023, a line of February 2024 gives 1 * 12 + (2 - 11) = 3, the fourth period.
        const qint64 k = byMonth
            ? qint64(period.year() - start.year()) * 12 + (period.month() - start.month())
            : start.daysTo(period);
        // The listing may cover other days than the range given here, so a line whose period falls
        // outside it is passed over.
        if (k >= 0 && k < periods.size())
            periods[k].amount += line.amount;
    }
    return periods;
}

QString ClinicText(std::optional<int> clinic, bool isolated)
{
    if (!clinic)
        return QStringLiteral("كل العيادات");
    const QString number = QString::number(*clinic);
    return QStringLiteral("العيادة %1").arg(isolated ? Kolvo::LeftToRight(number) : number);
}

QString Heading(const Listing &listing)
{
    return QStringLiteral("الحسابات من بداية يوم %1 حتي نهاية يوم %2، %3")
        .arg(Kolvo::LeftToRight(Kolvo::DayText(listing.from)),
             Kolvo::LeftToRight(Kolvo::DayText(listing.to)), ClinicText(listing.clinic));
}

QString CsvFileName(const Listing &listing)
{
    return QStringLiteral("الحسابات %1 - %2 %3.csv")
        .arg(Kolvo::DayText(listing.from), Kolvo::DayText(listing.to),
             ClinicText(listing.clinic, false));
}

QList<qsizetype> LabelledPeriods(const QList<Period> &periods, double axisWidth, double labelWidth)
{
    QList<qsizetype> labelled;
    const qsizetype count = periods.size();
    if (count == 0)
        return labelled;
    // The kind of period is read from the gap between the first two: days lie 1 apart, months at
    // least 28. A single period is treated as a day, which changes nothing, as only index 0
    // exists.
    const bool byMonth = count > 1 && periods[0].first.daysTo(periods[1].first) > 1;
    // Steps a reader counts in: weeks of days, and months that divide a year.
    static const QList<qsizetype> daySteps = {1, 2, 7, 14, 28};
    static const QList<qsizetype> monthSteps = {1, 2, 3, 6, 12};
    const QList<qsizetype> &steps = byMonth ? monthSteps : daySteps;
    const double slot = axisWidth / double(count);
    qsizetype step = steps.first();
    // Takes the smallest step whose width holds a label. For 60 days on an axis of 600 a slot is
    // 10, so a label of 65 needs step 7 and indexes 0, 7, 14 and so on are labelled. If none fits,
    // the largest step remains.
    for (qsizetype candidate : steps) {
        step = candidate;
        if (double(step) * slot >= labelWidth)
            break;
    }
    // Long ranges go past the table by doubling: 240 months on 600 give slots of 2.5, so 12 grows
    // to 24 and then 48 for a label of 65. The test against `count` ends the loop when no step can
    // fit, such as on an axis of width 0, and leaves only the first label.
    while (double(step) * slot < labelWidth && step < count)
        step *= 2;
    for (qsizetype k = 0; k < count; k += step)
        labelled.append(k);
    return labelled;
}

QList<QStringList> CsvRows(const Listing &listing)
{
    QList<QStringList> rows;
    rows.append({QStringLiteral("رقم الروشتة"), QStringLiteral("التاريخ"), QStringLiteral("المريض"),
                 QStringLiteral("الطبيب"), QStringLiteral("المبلغ")});
    for (const Line &line : listing.lines)
        rows.append({NumberText(line), Kolvo::DayText(line.day), line.patientName, line.doctorName,
                     line.amountText});
    // The empty cells keep the total in the fifth column, under the amounts.
    rows.append(
        {QStringLiteral("الاجمالي"), QString(), QString(), QString(), AmountText(listing.total)});
    return rows;
}

} // namespace Accounts
