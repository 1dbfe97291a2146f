// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/PrescriptionRecord.h"

#include <QString>
#include <array>

class ProgramState;

// What the prescription screen shows of prescription n: the header texts and the drug grid.
struct PrescriptionView
{
    static constexpr int GridColumns = 5;

    QString patientName;
    QString patientMobile;
    QString doctorName;
    QString amountPaid; // rounded half to even
    QString visitFee; // rounded half to even
    QString date; // YYYY-MM-DD
    QString clinicalCase;
    QString serialNumber;
    QString insuranceMobile;
    // Row i (1 to 10): line number, trade name, quantity, dose, "x"; blank when the line is
    // empty. Row 0 is the grid's header row and stays blank.
    std::array<std::array<QString, GridColumns>, DrugLines + 1> rows;
};

PrescriptionView DescribePrescription(const ProgramState &state, int n);
