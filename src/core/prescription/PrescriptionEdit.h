// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"
#include "core/store/PrescriptionRecord.h"

#include <QDateTime>

// The changes the prescription screen makes to a prescription and to the catalogue.
namespace PrescriptionEdit {

// The creation time written as the digits YYMMDDHHNNSS and read as a number: leading zeros are
// lost, so a prescription of 2009 has eleven digits.
double SerialNumberAt(const QDateTime &moment);

// A new prescription for the patient and doctor at that moment. The slot is free, but it may still
// hold what an earlier command or another program left there: payment, case, insurance, lines,
// lab, scan and the frozen mark start empty; reserved bytes and the page-layout slot stay.
void Start(PrescriptionRecord &record, const QString &patientMobile, const QString &doctorMobile,
           const QDateTime &now);

// Links drugs d and a as each other's alternative and saves both (a first); the first failure is
// returned.
IoStatus LinkAlternatives(DrugStore &Drugs, int d, int a);

// Puts the drug with its dose into the line, quantity 1.
void SetLine(PrescriptionRecord &record, int line, int drug, const QString &dose);

// The prescription's image folder name: its serial number as digits; empty when the serial
// number is not a positive whole number, so that no stored value can lead elsewhere.
QString ImageFolderName(const PrescriptionRecord &record);

} // namespace PrescriptionEdit
