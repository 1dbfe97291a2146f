// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/FixedText.h"
#include "core/store/LittleEndian.h"
#include "core/store/RecordStore.h"

// One doctor of doctor.vorq, 427 bytes, fields in file order.
struct DoctorRecord
{
    static constexpr int Length = 427;

    FixedText<50> Name;
    FixedText<11> Mobile; // the key
    FixedText<100> Address;
    Reserved<10> Reserved1;
    FixedText<100> Specialty;
    FixedText<50> Phones;
    Reserved<106> Reserved2;

    bool isFree() const { return Mobile.isEmpty(); }
};

// The doctors' file in the data folder, and the most records the program reads of it.
inline constexpr QLatin1StringView DoctorFileName{"doctor.vorq"};
constexpr int MaxDoctors = 30;
static_assert(RecordLayout<DoctorRecord>, "the fields must add up to the record length");
using DoctorStore = RecordStore<DoctorRecord>;
