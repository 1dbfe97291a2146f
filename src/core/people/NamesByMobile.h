// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/people/DoctorRecord.h"
#include "core/people/KeyIndex.h"
#include "core/people/PatientRecord.h"

// The patients' and doctors' names by mobile number, indexed once when a screen opens that names
// a person on every line it lists. The tables must not change while it is in use: the screens
// that use it are modal and only read.
class NamesByMobile
{
public:
    NamesByMobile(const PatientStore &patients, const DoctorStore &doctors);

    // As PatientNameByMobile and DoctorNameByMobile: empty for a short or unknown mobile.
    template <std::size_t K> QString patientName(const FixedText<K> &mobile) const
    {
        return nameOf(m_patients, m_patientIndex.find(mobile));
    }
    template <std::size_t K> QString doctorName(const FixedText<K> &mobile) const
    {
        return nameOf(m_doctors, m_doctorIndex.find(mobile));
    }
    QString patientName(QStringView mobile) const
    {
        return nameOf(m_patients, m_patientIndex.find(mobile));
    }

private:
    template <typename R> static QString nameOf(const RecordStore<R> &table, int n)
    {
        return n == 0 ? QString() : table[n].Name.text();
    }

    const PatientStore &m_patients;
    const DoctorStore &m_doctors;
    KeyIndex<PatientRecord, std::size_t(decltype(PatientRecord::Mobile)::Width)> m_patientIndex;
    KeyIndex<DoctorRecord, std::size_t(decltype(DoctorRecord::Mobile)::Width)> m_doctorIndex;
};
