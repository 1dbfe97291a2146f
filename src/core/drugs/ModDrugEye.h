// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"

#include <QString>
#include <functional>
#include <vector>

// One record of the drug-index database DEB.Dll, 2229 bytes. Only the fields the import reads
// are named; the rest of the record belongs to the other application.
struct DrugEyeRecord
{
    static constexpr int Length = 2229;

    FixedText<100> TradeName; // with form, coating and pack words
    FixedText<100> GenericName;
    Reserved<200> Unread1;
    FixedText<100> Company;
    Reserved<100> Unread2;
    Single Price; // see DrugEyePackPrice
    Int16 Strips;
    Reserved<102> Unread3;
    Int16 UnitsCount;
    Reserved<1100> Unread4;
    FixedText<94> Shape;
    Reserved<218> Unread5;
    FixedText<100> Pharmacology;
    Reserved<7> Unread6;

    bool isFree() const { return TradeName.isEmpty(); }
};
static_assert(RecordLayout<DrugEyeRecord>, "the fields must add up to the record length");

inline const QString DrugEyeFileName = QStringLiteral("DEB.Dll");

// Called once per record of a long step with the records done so far and the total; returning
// false stops the step.
using ImportProgress = std::function<bool(int done, int total)>;

// The trade name cleaned of coating words, pack sizes and similar words. The replacements run in
// a fixed order, each over the whole text, letter case ignored; removed words leave their spaces.
QString NormaliseDrugEyeName(QStringView text);
// Every "<count><gap><form word>" for the fixed counts and gaps of 4 to 0 spaces becomes one space
// and the form word.
QString StripPackCount(QStringView text, QStringView formWord);

// The pack price of record n from the price stored in the file. The file keeps its prices with
// an offset derived from the record number whose rule we do not know: until it is, the stored
// price is taken as the pack price. Every record goes through here, so the rule changes in one
// place.
float DrugEyePackPrice(float storedPrice, int recordNumber);

// Reads records 1 to 20000 of the file into records[1..20000] (records[0] unused); records beyond
// the end of the file are empty. A file that is not a whole number of records, or shorter than
// one record, is refused with its size; records is then left as it was.
IoStatus ReadDrugEyeFile(const QString &path, std::vector<DrugEyeRecord> &records);

// Drug record i from outside record i: trade name, price, units, generic name, company,
// pharmacology, form and strips. The reserved fields are kept, and so is Alternative while the
// record holds the same drug (its trade name, letter case ignored); a record emptied or given
// another drug loses it.
void FillDrugFromDrugEye(DrugRecord &drug, const DrugEyeRecord &source, int recordNumber);

// Fills Drugs(1..20000) from records[1..20000]. False (with Drugs partly filled) when progress
// stopped it: callers fill a copy of the catalogue.
bool FillCatalogueFromDrugEye(DrugStore &Drugs, const std::vector<DrugEyeRecord> &records,
                              const ImportProgress &progress = {});
