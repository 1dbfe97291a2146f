// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/prescription/PrescriptionEdit.h"

#include "core/common/Dates.h"
#include "core/drugs/ModDrugs.h"

#include <cmath>

namespace PrescriptionEdit {

// Fills prescription records in memory, links drugs as alternatives and names image folders. Start
// clears a slot and stamps its date and serial number from the same moment, SetLine then fills one
// drug line at a time, and ImageFolderName later turns the serial number back into digits. Start
// and SetLine leave saving to the caller, while LinkAlternatives saves both drugs itself.
double SerialNumberAt(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyMMddHHmmss")).toDouble();
}

void Start(PrescriptionRecord &record, const QString &patientMobile, const QString &doctorMobile,
           const QDateTime &now)
{
    record.PatientMobile.setText(patientMobile);
    record.DoctorMobile.setText(doctorMobile);
    // Fields that are already empty keep their bytes, so a never-written slot stays as it was.
    const auto empty = [](auto &text) {
        if (!text.isEmpty())
            text.setText(QString());
    };
    // NaN differs from 0 and is cleared, while a negative zero equals 0 and keeps its bytes.
    const auto zero = [](auto &number) {
        if (number.value() != 0)
            number.setValue(0);
    };
    empty(record.ClinicalCase);
    for (int line = 1; line <= DrugLines; ++line) {
        zero(record.DrugNo[line]);
        zero(record.Quantity[line]);
        empty(record.Dose[line]);
    }
    zero(record.AmountPaid);
    zero(record.VisitFee);
    empty(record.LabRequest);
    empty(record.LabResults);
    for (Single &value : record.LabValues)
        zero(value);
    empty(record.ScanRequest);
    empty(record.ScanResults);
    empty(record.InsuranceMobile);
    if (record.isFrozen())
        record.Frozen.setValue(0);
    record.PrescDate.setValue(Kolvo::ToDayNumber(now));
    record.SerialNo.setValue(SerialNumberAt(now));
}

IoStatus LinkAlternatives(DrugStore &Drugs, int d, int a)
{
    const QString first = Drugs[d].TradeName.text();
    const QString second = Drugs[a].TradeName.text();
    Drugs[d].Alternative.setText(second);
    Drugs[a].Alternative.setText(first);
    // Both links are already set in memory here; when saving a fails, d is not saved.
    if (IoStatus status = SaveDrug(Drugs, a); !status)
        return status;
    return SaveDrug(Drugs, d);
}

void SetLine(PrescriptionRecord &record, int line, int drug, const QString &dose)
{
    // The number is narrowed to 16 bits, which the catalogue's range up to 20000 fits.
    record.DrugNo[line].setValue(qint16(drug));
    record.Dose[line].setText(dose);
    record.Quantity[line].setValue(1.0f);
}

QString ImageFolderName(const PrescriptionRecord &record)
{
    const double serial = record.SerialNo.value();
    // Whole numbers up to 1e15 are exact in a double, so 90314092705 becomes "90314092705", with
    // no exponent or fraction.
    if (!std::isfinite(serial) || serial < 1 || serial > 1e15 || serial != std::trunc(serial))
        return {};
    return QString::number(serial, 'f', 0);
}

} // namespace PrescriptionEdit
