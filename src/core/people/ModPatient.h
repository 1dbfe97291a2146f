// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/people/PatientRecord.h"

// The patient file's store operations. A patient is known by the mobile number; lookups compare
// cleaned texts exactly and answer for the lowest matching slot.
IoStatus LoadPatients(PatientStore &PatientTable);
IoStatus SavePatient(const PatientStore &PatientTable, int n);
IoStatus SaveAllPatients(const PatientStore &PatientTable);

// Empty for a mobile shorter than 4 characters once cleaned.
QString PatientNameByMobile(const PatientStore &PatientTable, QStringView mobile);
// 0 for a mobile shorter than 4 characters once cleaned.
int PatientNumberByMobile(const PatientStore &PatientTable, QStringView mobile);
// 0 for a name shorter than 2 characters once cleaned.
int PatientNumberByName(const PatientStore &PatientTable, QStringView name);
// Empty for a name shorter than 2 characters once cleaned.
QString PatientMobileByName(const PatientStore &PatientTable, QStringView name);
int FirstFreePatient(const PatientStore &PatientTable);
