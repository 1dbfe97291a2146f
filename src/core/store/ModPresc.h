// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/print/PageLayout.h"
#include "core/store/PrescriptionRecord.h"

// The prescription file's store operations. A prescription is its record number, 1 to 5000.
IoStatus LoadPrescriptions(PrescriptionStore &PrescriptionTable);
// Writes slot n unless it is frozen; a frozen slot is left as the file holds it.
IoStatus SavePrescription(const PrescriptionStore &PrescriptionTable, int n);
// Marks slot n frozen and writes it one last time.
IoStatus FreezePrescription(PrescriptionStore &PrescriptionTable, int n);
IoStatus SaveAllPrescriptions(const PrescriptionStore &PrescriptionTable);

// The lowest free record number, 0 when all 5000 are in use.
int FirstFreePrescription(const PrescriptionStore &PrescriptionTable);
// The lowest empty drug line 1 to 10 of slot n, 0 when all ten are used (or n is no record).
int FirstFreeLine(const PrescriptionStore &PrescriptionTable, int n);
// The drug lines in use from line 1 on: 0 to 10.
int CountDrugLines(const PrescriptionStore &PrescriptionTable, int n);
// Removes line k (1 to 10), moves the later lines up and empties line 10, then saves slot n.
IoStatus DeleteDrugLine(PrescriptionStore &PrescriptionTable, int n, int k);

// Writes the five page-layout values as text into SettingSlot of slots 1 to 5, then records 1 to
// 100 as the table holds them, frozen or not.
IoStatus SaveSettingSlots(PrescriptionStore &PrescriptionTable, const PageLayoutValues &layout);
