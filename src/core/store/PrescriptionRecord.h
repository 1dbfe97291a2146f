// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/FixedText.h"
#include "core/store/LittleEndian.h"
#include "core/store/RecordStore.h"

// The prescriptions' file in the data folder, and the most records the program reads of it.
inline constexpr QLatin1StringView PrescriptionFileName{"Presc.vorq"};
constexpr int MaxPrescriptions = 5000;
constexpr int DrugLines = 10;
constexpr int LabValueCount = 41;

// One prescription of Presc.vorq, 2174 bytes, fields in file order. The line arrays run from
// index 0, which is stored but unused: lines are 1 to 10.
struct PrescriptionRecord
{
    static constexpr int Length = 2174;

    FixedText<15> PatientMobile; // the key
    FixedText<50> ClinicalCase;
    Reserved<150> Reserved1;
    std::array<Int16, DrugLines + 1> DrugNo; // 0: the line is empty
    std::array<Single, DrugLines + 1> Quantity;
    std::array<FixedText<50>, DrugLines + 1> Dose;
    Reserved<2> Reserved2;
    Single AmountPaid;
    Single VisitFee;
    Reserved<110> Reserved3;
    Reserved<4> Reserved4;
    FixedText<11> DoctorMobile;
    FixedText<150> LabRequest;
    FixedText<150> LabResults;
    std::array<Single, LabValueCount> LabValues;
    FixedText<150> ScanRequest;
    FixedText<150> ScanResults;
    Double PrescDate;
    FixedText<25> SettingSlot; // records 1 to 5 only
    Reserved<300> Reserved5;
    FixedText<11> InsuranceMobile;
    Int16 ClinicNo;
    Int16 Frozen; // -1 frozen; any other value is not
    Reserved<18> Reserved6;
    Reserved<20> Reserved7;
    Reserved<50> Reserved8;
    Double SerialNo; // creation time as the number YYMMDDHHNNSS

    bool isFree() const { return PatientMobile.isEmpty(); }
    bool isFrozen() const { return Frozen.value() == -1; }
};

static_assert(RecordLayout<PrescriptionRecord>, "the fields must add up to the record length");
using PrescriptionStore = RecordStore<PrescriptionRecord>;
