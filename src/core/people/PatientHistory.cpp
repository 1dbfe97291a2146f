// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/PatientHistory.h"

#include "core/common/CodePage1256.h"
#include "core/common/Dates.h"
#include "core/common/Text.h"

namespace PatientHistory {

QList<Row> PrescriptionsOf(const PrescriptionStore &PrescriptionTable, QStringView mobile)
{
    QList<Row> rows;
    const QString key = Kolvo::CleanText(mobile);
    QByteArray bytes(key.size(), Qt::Uninitialized);
    if (key.isEmpty() || !Kolvo::EncodeCp1256Into(key, bytes.data()))
        return rows;
    for (int n = PrescriptionTable.capacity(); n >= 1; --n) {
        const PrescriptionRecord &record = PrescriptionTable[n];
        if (!record.PatientMobile.equalsCleaned(bytes))
            continue;
        // The zero date is no date, not 30 December 1899.
        const double stamp = record.PrescDate.value();
        const QDateTime at = Kolvo::FromDayNumber(Kolvo::DateOnly(stamp));
        const QString day = stamp != 0 && at.isValid() ? Kolvo::DayText(at.date()) : QString();
        rows.append(
            {n, day, record.ClinicalCase.text(), Kolvo::SingleText(record.VisitFee.value())});
    }
    return rows;
}

std::array<DrugLine, DrugLines> DrugLinesOf(const PrescriptionStore &PrescriptionTable,
                                            const DrugStore &Drugs, int n)
{
    std::array<DrugLine, DrugLines> lines;
    const PrescriptionRecord *record = PrescriptionTable.record(n);
    if (!record)
        return lines;
    for (int line = 1; line <= DrugLines; ++line) {
        // A drug number read from the file may point anywhere; outside the catalogue it names
        // nothing, as the empty slot 0 does.
        if (const DrugRecord *drug = Drugs.record(record->DrugNo[line].value()))
            lines[line - 1].tradeName = drug->TradeName.text().left(TradeNameShown);
        lines[line - 1].dose = record->Dose[line].text();
    }
    return lines;
}

} // namespace PatientHistory
