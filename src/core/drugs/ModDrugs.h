// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"

#include <QStringList>

// The drug catalogue's store operations. A drug is its record number, 1 to 20000; 0 is no drug.
IoStatus LoadDrugs(DrugStore &Drugs);
IoStatus SaveDrug(const DrugStore &Drugs, int n);
IoStatus SaveAllDrugs(const DrugStore &Drugs);

// The lowest free record number, 0 when the catalogue is full.
int FindFreeDrugSlot(const DrugStore &Drugs);
// The lowest record whose trade name, outer spaces trimmed, equals the trimmed text exactly
// (letter case counts); 0 for empty text or no match.
int FindDrugByName(const DrugStore &Drugs, QStringView text);
// The record of drug n's linked alternative, found by its trade name; 0 when there is none, when
// no drug bears that name, or when n is no drug.
int FindAlternativeDrug(const DrugStore &Drugs, int n);

// Drug n, or nullptr when n is no record number: a drug line read from a file may point anywhere.
const DrugRecord *DrugAt(const DrugStore &Drugs, int n);
// The cleaned trade name of drug n; empty when n is no drug.
QString DrugTradeName(const DrugStore &Drugs, int n);

// GenericNames: indices 0 to 2000, the built-in names at 1 to 1857, the rest empty.
constexpr int GenericNamesCapacity = 2000;
void FillGenericNames(QStringList &GenericNames);
