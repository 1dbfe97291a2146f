// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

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
};

// The prescriptions whose cleaned patient mobile equals the cleaned mobile exactly, the newest
// (highest record number) first. Nothing for a mobile that cleans to empty: free slots have an
// empty mobile and are no one's prescriptions.
QList<Row> PrescriptionsOf(const PrescriptionStore &PrescriptionTable, QStringView mobile);

struct DrugLine
{
    QString tradeName; // its first TradeNameShown characters
    QString dose;
};

// Lines 1 to 10 of prescription n at indexes 0 to 9; an empty line, or one naming no drug of the
// catalogue, is empty. All ten empty when n is no record number.
std::array<DrugLine, DrugLines> DrugLinesOf(const PrescriptionStore &PrescriptionTable,
                                            const DrugStore &Drugs, int n);

} // namespace PatientHistory
