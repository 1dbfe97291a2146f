// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/archive/ArchiveShelf.h"
#include "core/drugs/DrugRecord.h"
#include "core/store/PrescriptionRecord.h"

#include <QList>
#include <QString>
#include <array>

// What the patient history lists: a patient's prescriptions and the drug lines of one of them.
namespace PatientHistory {

// Trade names are cut to this many characters in the drug-line grid.
constexpr int TradeNameShown = 30;

struct Row
{
    int number = 0; // the prescription's record number
    QString day; // its day as a short date, the time of day dropped
    QString clinicalCase;
    QString visitFee; // as stored, not rounded
    // An archived prescription: its index in the shelf's entries and its archive's period; -1 and
    // empty for one of the prescription file.
    qsizetype archived = -1;
    QString period;
};

// The prescriptions whose cleaned patient mobile equals the cleaned mobile exactly, the newest
// (highest record number) first. Nothing for a mobile that cleans to empty: free slots have an
// empty mobile and are no one's prescriptions.
QList<Row> PrescriptionsOf(const PrescriptionStore &PrescriptionTable, QStringView mobile);

// The patient's archived prescriptions, newest first. Each row's case is read from its archive
// file; a prescription whose file cannot be read is left out and its file named in problems.
QList<Row> ArchivedPrescriptionsOf(const ArchiveShelf &shelf, QStringView mobile,
                                   QList<IoStatus> *problems = nullptr);

struct DrugLine
{
    QString tradeName; // its first TradeNameShown characters
    QString dose;
};

// Lines 1 to 10 of prescription n at indexes 0 to 9; an empty line, or one naming no drug of the
// catalogue, is empty. All ten empty when n is no record number.
std::array<DrugLine, DrugLines> DrugLinesOf(const PrescriptionStore &PrescriptionTable,
                                            const DrugStore &Drugs, int n);

// The same lines of a prescription held outside the table (an archived one).
std::array<DrugLine, DrugLines> DrugLinesOf(const PrescriptionRecord &record,
                                            const DrugStore &Drugs);

} // namespace PatientHistory
