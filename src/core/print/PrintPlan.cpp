// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/print/PrintPlan.h"

#include "core/app/ProgramState.h"
#include "core/common/Dates.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/prescription/LabEntries.h"
#include "core/print/PageLayout.h"

#include <cmath>

namespace {

constexpr double BodyLeft = 5;
constexpr double AlternativeSize = 7;

// A value a damaged PI.PCL holds as NaN or infinity counts as below the minimum: it would place
// every line nowhere.
float AtLeast(float value, float minimum)
{
    return std::isfinite(value) && value >= minimum ? value : minimum;
}

} // namespace

double BaseFontSize(double yellowHeight)
{
    if (yellowHeight > 160)
        return 14;
    if (yellowHeight > 140)
        return 13;
    if (yellowHeight > 120)
        return 12;
    if (yellowHeight > 100)
        return 11;
    if (yellowHeight > 80)
        return 10;
    return 9;
}

PrintPlan PlanPrescription(ProgramState &state, int n)
{
    PrintPlan plan;
    PageLayoutValues &layout = state.PageLayout;
    layout.YellowHeight = AtLeast(layout.YellowHeight, MinYellowHeight);
    layout.BlueHeight = AtLeast(layout.BlueHeight, MinBlueHeight);
    layout.PageWidth = AtLeast(layout.PageWidth, MinPageWidth);
    plan.baseFontSize = BaseFontSize(layout.YellowHeight);

    const PrescriptionRecord *record = state.PrescriptionTable.record(n);
    if (!record) {
        plan.problem = PrintPlan::Problem::NoSuchPrescription;
        return plan;
    }
    const PrescriptionRecord &p = *record;
    const int doctorNumber = DoctorNumberByMobile(state.DoctorTable, p.DoctorMobile.text()).toInt();
    if (doctorNumber == 0) {
        plan.problem = PrintPlan::Problem::DoctorNotFound;
        return plan;
    }
    const DoctorRecord &doctor = state.DoctorTable[doctorNumber];
    const double w = layout.PageWidth;
    const double base = plan.baseFontSize;
    auto add = [&plan](QString text, double left, double width, double top, double size,
                       std::vector<double> below = {}) {
        plan.lines.push_back({std::move(text), left, width, top, size, std::move(below)});
    };

    add(QStringLiteral("دكتــــور"), w / 2, w / 2, 5, 12);
    add(doctor.Name.text(), w / 2, w / 2, 10, 20);
    add(doctor.Specialty.text(), w / 2, w / 2, 17, 12);
    add(doctor.Phones.text(), w / 2, w / 2, 22, 12);
    add(doctor.Address.text(), w / 2, w / 2, 27, 12);
    add(QStringLiteral("الاسم"), 45, 20, 15, 12);
    add(PatientNameByMobile(state.PatientTable, p.PatientMobile.text()), 15, 30, 15, 12);
    add(QStringLiteral("التاريخ "), 45, 20, 20, 12);
    add(Kolvo::FormatStamp(p.PrescDate.value()), 15, 30, 20, 12);

    double y = layout.BlueHeight + 5.0;
    add(QStringLiteral(" Diagnosis : ") + p.ClinicalCase.text() + QStringLiteral("  lab : ")
            + LabEntries::OneLine(p.LabRequest.rawText()),
        BodyLeft, w, y, 8);

    const double step = layout.YellowHeight / 10.0;
    for (int line = 1; line <= DrugLines; ++line) {
        const int drugNo = p.DrugNo[line].value();
        if (drugNo <= 0)
            continue;
        y += step;
        const DrugRecord *drug = DrugAt(state.Drugs, drugNo);
        const QString name = drug ? drug->TradeName.text() : QString();
        const QString alternative = drug ? drug->Alternative.text() : QString();
        add(QStringLiteral("R \\  ") + name, BodyLeft, w, y, base);
        add(alternative + QStringLiteral("  أو  "), BodyLeft, w, y, AlternativeSize, {base});
        add(p.Dose[line].text(), BodyLeft, w, y, base, {base, AlternativeSize});
    }
    return plan;
}
