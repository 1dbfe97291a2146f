// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/FixedText.h"
#include "core/store/LittleEndian.h"
#include "core/store/RecordStore.h"

// One drug of the catalogue Remede.vorq, 1433 bytes, fields in file order.
struct DrugRecord
{
    static constexpr int Length = 1433;

    FixedText<50> TradeName; // the key
    FixedText<30> GenericName;
    FixedText<40> Company;
    Single Price;
    Int16 UnitsCount;
    Reserved<1000> Reserved1;
    FixedText<20> Shape;
    Reserved<4> Reserved2;
    FixedText<100> Pharmacology;
    Reserved<100> Reserved3;
    Reserved<20> Reserved4;
    Reserved<2> Reserved5;
    Reserved<2> Reserved6;
    Single Strips;
    Reserved<1> Reserved7;
    Reserved<2> Reserved8;
    Reserved<2> Reserved9;
    FixedText<50> Alternative; // trade name of the linked alternative

    bool isFree() const { return TradeName.isEmpty(); }
};

// The catalogue's file in the data folder, and the most records the program reads of it.
inline constexpr QLatin1StringView DrugFileName{"Remede.vorq"};
constexpr int MaxDrugs = 20000;
static_assert(RecordLayout<DrugRecord>, "the fields must add up to the record length");
using DrugStore = RecordStore<DrugRecord>;
