// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/prescription/PrescriptionView.h"

#include "core/app/ProgramState.h"
#include "core/common/Dates.h"
#include "core/common/Text.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"

#include <cmath>

// Turns prescription n into display texts, looking up drug numbers in the catalogue and mobile
// numbers in the patient and doctor tables. The state is only read, and without a record n the
// returned view is blank throughout.
PrescriptionView DescribePrescription(const ProgramState &state, int n)
{
    PrescriptionView view;
    const PrescriptionRecord *record = state.PrescriptionTable.record(n);
    if (!record)
        return view;
    const PrescriptionRecord &p = *record;
    for (int line = 1; line <= DrugLines; ++line) {
        const int drugNo = p.DrugNo[line].value();
        if (drugNo <= 0)
            continue;
        // A number the catalogue does not hold shows no name.
        view.rows[line] = {QString::number(line), DrugTradeName(state.Drugs, drugNo),
                           Kolvo::SingleText(p.Quantity[line].value()), p.Dose[line].text(),
                           QStringLiteral("x")};
    }
    view.patientMobile = p.PatientMobile.text();
    view.patientName = PatientNameByMobile(state.PatientTable, view.patientMobile);
    view.doctorName = DoctorNameByMobile(state.DoctorTable, p.DoctorMobile.text());
    view.amountPaid = Kolvo::WholeNumberText(p.AmountPaid.value());
    view.visitFee = Kolvo::WholeNumberText(p.VisitFee.value());
    const QDateTime date = Kolvo::FromDayNumber(p.PrescDate.value());
    view.date = Kolvo::DayText(date.date());
    view.clinicalCase = p.ClinicalCase.text();
    const double serial = p.SerialNo.value();
    // A fraction is cut off, not rounded, and NaN or infinity shows nothing. Unlike
    // ImageFolderName, this shows a zero serial number, as "0".
    view.serialNumber
        = std::isfinite(serial) ? QString::number(std::trunc(serial), 'f', 0) : QString();
    view.insuranceMobile = p.InsuranceMobile.text();
    return view;
}
