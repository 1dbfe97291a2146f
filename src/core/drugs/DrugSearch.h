// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugRecord.h"

#include <QStringList>

// The searches of the drug search screen, over every record of the catalogue. Each returns the
// rows to show: trade names with outer spaces trimmed, in alphabetical order ignoring letter case,
// duplicates kept. "Contains" ignores letter case and takes the typed text whole, spaces included.
// Free records are never listed, except by number.
namespace DrugSearch {

// Trade names containing the text; with a price other than 0, only drugs of exactly that price
// (compared as 32-bit floats).
QStringList ByTradeName(const DrugStore &Drugs, QStringView typed, double price = 0);
// Trade names containing both texts, each anywhere.
QStringList ByTradeNameAndQualifier(const DrugStore &Drugs, QStringView typed,
                                    QStringView qualifier);
// Drugs of exactly that price; nothing for 0.
QStringList ByPrice(const DrugStore &Drugs, double price);
// The drug of that record number: one row, empty for a free record; nothing when the number is no
// record number.
QStringList ByNumber(const DrugStore &Drugs, double number);
// Drugs whose stored generic name (30 characters, padding included) contains the text.
QStringList ByGenericName(const DrugStore &Drugs, QStringView typed);
// Drugs whose stored company (40 characters, padding included) contains the text.
QStringList ByCompany(const DrugStore &Drugs, QStringView typed);
// Drugs whose trimmed generic name is exactly the given one (letter case counts): the drug itself
// and its substitutes.
QStringList GenericSubstitutes(const DrugStore &Drugs, QStringView genericName);

// The rows' order: alphabetical, letter case ignored, equal rows in scan order.
void SortRows(QStringList &rows);

} // namespace DrugSearch
