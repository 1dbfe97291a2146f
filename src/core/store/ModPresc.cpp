// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/ModPresc.h"

#include "core/common/Text.h"

namespace {
constexpr int SettingRecords = 100;
} // namespace

IoStatus LoadPrescriptions(PrescriptionStore &PrescriptionTable)
{
    return PrescriptionTable.loadAll();
}

IoStatus SavePrescription(const PrescriptionStore &PrescriptionTable, int n)
{
    // An n that is no record gives nullptr here and falls through to saveOne, which refuses it
    // with a reason. A frozen record returns success with nothing written, so the caller can't
    // tell a skip from a save.
    if (const PrescriptionRecord *record = PrescriptionTable.record(n);
        record && record->isFrozen())
        return {};
    return PrescriptionTable.saveOne(n);
}

IoStatus FreezePrescription(PrescriptionStore &PrescriptionTable, int n)
{
    if (!PrescriptionTable.isRecordNumber(n))
        return PrescriptionTable.saveOne(n); // refused, with the reason
    PrescriptionRecord &record = PrescriptionTable[n];
    // Keeps the stored two bytes, so a failed save puts back the exact earlier value, not just 0.
    const Int16 before = record.Frozen;
    record.Frozen.setValue(-1);
    // Goes straight to saveOne: SavePrescription would see the mark just set and skip the write.
    IoStatus status = PrescriptionTable.saveOne(n);
    // Frozen in memory but not on disk, every later save would be skipped as if it had worked.
    // A record another PC saved first is already that PC's copy, its mark included.
    if (!status && !status.isChangedElsewhere())
        record.Frozen = before;
    return status;
}

IoStatus SaveAllPrescriptions(const PrescriptionStore &PrescriptionTable)
{
    return PrescriptionTable.saveAll();
}

int FirstFreePrescription(const PrescriptionStore &PrescriptionTable)
{
    return PrescriptionTable.firstFree();
}

int FirstFreeLine(const PrescriptionStore &PrescriptionTable, int n)
{
    const PrescriptionRecord *record = PrescriptionTable.record(n);
    if (!record)
        return 0;
    for (int line = 1; line <= DrugLines; ++line) {
        if (record->DrugNo[line].value() == 0)
            return line;
    }
    return 0;
}

int CountDrugLines(const PrescriptionStore &PrescriptionTable, int n)
{
    // Needed because FirstFreeLine returns 0 both for a full record and for no record; without
    // this check a bad n would count as ten lines.
    if (!PrescriptionTable.isRecordNumber(n))
        return 0;
    const int free = FirstFreeLine(PrescriptionTable, n);
    return free == 0 ? DrugLines : free - 1;
}

IoStatus DeleteDrugLine(PrescriptionStore &PrescriptionTable, int n, int k)
{
    if (!PrescriptionTable.isRecordNumber(n))
        return PrescriptionTable.saveOne(n); // refused, with the reason
    PrescriptionRecord &record = PrescriptionTable[n];
    // Nothing changes a frozen prescription, not even in memory.
    if (k < 1 || k > DrugLines || record.isFrozen())
        return {};
    for (int line = k; line < DrugLines; ++line) {
        record.DrugNo[line] = record.DrugNo[line + 1];
        record.Dose[line] = record.Dose[line + 1];
        record.Quantity[line] = record.Quantity[line + 1];
    }
    record.DrugNo[DrugLines].setValue(0);
    record.Dose[DrugLines].setText(QString());
    record.Quantity[DrugLines].setValue(0.0f);
    return SavePrescription(PrescriptionTable, n);
}

IoStatus SaveSettingSlots(PrescriptionStore &PrescriptionTable, const PageLayoutValues &layout)
{
    // The order fixes which slot holds which value: PageHeight goes to slot 1, GreenHeight to slot
    // 5.
    const float values[] = {layout.PageHeight, layout.PageWidth, layout.BlueHeight,
                            layout.YellowHeight, layout.GreenHeight};
    for (int slot = 1; slot <= 5; ++slot)
        PrescriptionTable[slot].SettingSlot.setText(Kolvo::SingleText(values[slot - 1]));
    return PrescriptionTable.saveRange(1, SettingRecords);
}
