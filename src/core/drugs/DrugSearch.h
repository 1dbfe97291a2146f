// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/PackedTexts.h"
#include "core/drugs/DrugRecord.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// The searches of the drug search screen over every record of the catalogue. Each returns the rows
// to show: trade names with outer spaces trimmed, in alphabetical order ignoring letter case,
// duplicates kept. "Contains" ignores letter case and takes the typed text whole, spaces included.
// Free records are never listed, except by number.
//
// Built when the search screen opens, it keeps the drugs in use in the rows' order with their row
// texts made once, and their searched fields folded and packed together, so that a keystroke
// reads a megabyte of names rather than the whole 28 MB catalogue, sorts nothing and builds no
// text. The screen is modal, so the catalogue cannot change while it is open.
class DrugSearch
{
public:
    explicit DrugSearch(const DrugStore &Drugs);

    // Trade names containing the text; with a price other than 0, only drugs of exactly that price
    // (compared as 32-bit floats).
    QStringList ByTradeName(QStringView typed, double price = 0) const;
    // Trade names containing both texts, each anywhere.
    QStringList ByTradeNameAndQualifier(QStringView typed, QStringView qualifier) const;
    // Drugs of exactly that price; nothing for 0.
    QStringList ByPrice(double price) const;
    // The drug of that record number: one row, empty for a free record; nothing when the number
    // is no record number.
    QStringList ByNumber(double number) const;
    // Drugs whose stored generic name (30 characters, padding included) contains the text.
    QStringList ByGenericName(QStringView typed) const;
    // Drugs whose stored company (40 characters, padding included) contains the text.
    QStringList ByCompany(QStringView typed) const;
    // Drugs whose trimmed generic name is exactly the given one (letter case counts): the drug
    // itself and its substitutes.
    QStringList GenericSubstitutes(QStringView genericName) const;

private:
    template <typename Accept> QStringList collect(Accept accept) const;
    QStringList containing(const PackedTexts &texts, QStringView typed) const;

    const DrugStore &m_drugs;
    // The drugs in use in the rows' order, with what the searches compare.
    std::vector<float> m_prices;
    QStringList m_rows;
    PackedTexts m_names; // folded trimmed trade names
    PackedTexts m_generics; // folded stored generic names, 30 bytes each
    PackedTexts m_companies; // folded stored companies, 40 bytes each
    QByteArray m_storedGenerics; // the stored generic names as they are, 30 bytes each
};
