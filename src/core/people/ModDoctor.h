// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/people/DoctorRecord.h"

// The doctor file's store operations; as for patients, the mobile number is the key.
IoStatus LoadDoctors(DoctorStore &DoctorTable);
IoStatus SaveDoctor(const DoctorStore &DoctorTable, int n);
IoStatus SaveAllDoctors(const DoctorStore &DoctorTable);
int FirstFreeDoctor(const DoctorStore &DoctorTable);

// Empty for a name shorter than 2 characters once cleaned.
QString DoctorMobileByName(const DoctorStore &DoctorTable, QStringView name);
// Empty for a mobile shorter than 4 characters once cleaned.
QString DoctorNameByMobile(const DoctorStore &DoctorTable, QStringView mobile);
// The record number as decimal digits; empty for a short mobile or no match.
QString DoctorNumberByMobile(const DoctorStore &DoctorTable, QStringView mobile);
