// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/PatientHistory.h"

#include "core/common/CodePage1256.h"
#include "core/common/Dates.h"
#include "core/common/Text.h"

#include <algorithm>

namespace PatientHistory {

namespace {
// The zero date is no date, not 30 December 1899.
QString dayText(double stamp)
{
    // The time of day is the fraction of the stamp: 45000.75 and 45000 give the same day.
    const QDateTime at = Kolvo::FromDayNumber(Kolvo::DateOnly(stamp));
    return stamp != 0 && at.isValid() ? Kolvo::DayText(at.date()) : QString();
}
} // namespace

// The key is cleaned and encoded once, then compared with each record's stored bytes, so the scan
// decodes text only for the records that match.
QList<Row> PrescriptionsOf(const PrescriptionStore &PrescriptionTable, QStringView mobile)
{
    QList<Row> rows;
    const QString key = Kolvo::CleanText(mobile);
    QByteArray bytes(key.size(), Qt::Uninitialized);
    // An empty key must stop here, or it would match the free slots. A key with a character that
    // code page 1256 lacks can be in no record.
    if (key.isEmpty() || !Kolvo::EncodeCp1256Into(key, bytes.data()))
        return rows;
    // Record numbers start at 1; going down from the top puts the newest first.
    for (int n = PrescriptionTable.capacity(); n >= 1; --n) {
        const PrescriptionRecord &record = PrescriptionTable[n];
        if (!record.PatientMobile.equalsCleaned(bytes))
            continue;
        rows.append({n, dayText(record.PrescDate.value()), record.ClinicalCase.text(),
                     Kolvo::SingleText(record.VisitFee.value()), -1, QString()});
    }
    return rows;
}

// Matches on the mobiles kept in the shelf's entries, and asks the shelf for the whole record only
// when one matches.
QList<Row> ArchivedPrescriptionsOf(const ArchiveShelf &shelf, QStringView mobile,
                                   QList<IoStatus> *problems)
{
    QList<Row> rows;
    const QString key = Kolvo::CleanText(mobile);
    QByteArray bytes(key.size(), Qt::Uninitialized);
    if (key.isEmpty() || !Kolvo::EncodeCp1256Into(key, bytes.data()))
        return rows;
    const std::vector<ArchiveShelf::Entry> &entries = shelf.entries();
    // The index is signed so that the loop can end below 0; an empty shelf starts at -1 and is
    // never entered.
    for (auto i = qsizetype(entries.size()) - 1; i >= 0; --i) {
        const ArchiveShelf::Entry &entry = entries[std::size_t(i)];
        if (!entry.PatientMobile.equalsCleaned(bytes))
            continue;
        IoStatus status;
        const std::optional<PrescriptionRecord> record = shelf.record(entry, &status);
        if (!record) {
            // One unreadable file may hold many of the patient's prescriptions; comparing paths
            // reports it once, also against problems already in the caller's list.
            if (problems
                && !std::any_of(problems->cbegin(), problems->cend(),
                                [&](const IoStatus &p) { return p.path() == status.path(); }))
                problems->append(status);
            continue;
        }
        // The index i goes into the row so that the entry can be found again in this shelf;
        // entry.number alone does not say which archive it belongs to.
        rows.append({entry.number, dayText(record->PrescDate.value()), record->ClinicalCase.text(),
                     Kolvo::SingleText(record->VisitFee.value()), i, shelf.period(entry.file)});
    }
    return rows;
}

std::array<DrugLine, DrugLines> DrugLinesOf(const PrescriptionStore &PrescriptionTable,
                                            const DrugStore &Drugs, int n)
{
    const PrescriptionRecord *record = PrescriptionTable.record(n);
    if (!record)
        return {};
    return DrugLinesOf(*record, Drugs);
}

std::array<DrugLine, DrugLines> DrugLinesOf(const PrescriptionRecord &record,
                                            const DrugStore &Drugs)
{
    std::array<DrugLine, DrugLines> lines;
    for (int line = 1; line <= DrugLines; ++line) {
        // A drug number read from the file may point anywhere; outside the catalogue it names
        // nothing, as the empty slot 0 does.
        if (const DrugRecord *drug = Drugs.record(record.DrugNo[line].value()))
            lines[line - 1].tradeName = drug->TradeName.text().left(TradeNameShown);
        // The dose is copied whether or not a drug was found, so a line may have a dose beside an
        // empty trade name.
        lines[line - 1].dose = record.Dose[line].text();
    }
    return lines;
}

} // namespace PatientHistory
