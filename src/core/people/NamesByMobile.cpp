// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/NamesByMobile.h"

// Fills both indexes from the tables, which are kept by reference and so must outlive this object.
NamesByMobile::NamesByMobile(const PatientStore &patients, const DoctorStore &doctors)
    : m_patients(patients)
    , m_doctors(doctors)
    , m_patientIndex(patients, &PatientRecord::Mobile, MinMobileKey)
    , m_doctorIndex(doctors, &DoctorRecord::Mobile, MinMobileKey)
{ }
