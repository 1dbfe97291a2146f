// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/FixedText.h"
#include "core/store/LittleEndian.h"
#include "core/store/RecordStore.h"

// One patient of pat.vorq, 786 bytes, fields in file order.
struct PatientRecord
{
    static constexpr int Length = 786;

    FixedText<50> Name;
    FixedText<11> Mobile; // the key
    FixedText<100> Address;
    Reserved<14> Reserved1;
    FixedText<300> ChronicDiseases;
    FixedText<300> ChronicDrugs;
    FixedText<11> InsuranceMobile;

    bool isFree() const { return Mobile.isEmpty(); }
};

// The patients' file in the data folder, and the most records the program reads of it.
inline constexpr QLatin1StringView PatientFileName{"pat.vorq"};
constexpr int MaxPatients = 10000;
static_assert(RecordLayout<PatientRecord>, "the fields must add up to the record length");
using PatientStore = RecordStore<PatientRecord>;
