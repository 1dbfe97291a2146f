// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/PackedTexts.h"
#include "core/drugs/DrugRecord.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// The searches of the drug search screen over every record of the catalogue. Each gives the rows
// to show: trade names with outer spaces trimmed, in alphabetical order ignoring letter case,
// duplicates kept. "Contains" ignores letter case and takes the typed text whole, spaces included.
// Free records are never listed, except by number. Each search comes in two forms: the rows' texts,
// and the record number of each row (in the rows' order) for a list that shows the names itself:
// names repeat, and a row chosen by its text alone would be the lowest record of that name, not
// the drug the user saw. The numbers go into a vector of the caller's, emptied first and its room
// kept, so that a keystroke allocates nothing once the vector has grown.
//
// Built once and kept with the catalogue until it changes (ProgramState::drugSearch), it keeps the
// drugs in use in the rows' order with their row texts made once, and their searched fields
// folded and packed together, so that a keystroke reads a megabyte of names rather than the whole
// 28 MB catalogue, sorts nothing and builds no text.
class DrugSearch
{
public:
    explicit DrugSearch(const DrugStore &Drugs);

    // Trade names containing the text; with a price other than 0, only drugs of exactly that price
    // (compared as 32-bit floats).
    QStringList ByTradeName(QStringView typed, double price = 0) const;
    void ByTradeName(QStringView typed, double price, std::vector<int> &numbers) const;
    // Trade names containing both texts, each anywhere.
    QStringList ByTradeNameAndQualifier(QStringView typed, QStringView qualifier) const;
    void ByTradeNameAndQualifier(QStringView typed, QStringView qualifier,
                                 std::vector<int> &numbers) const;
    // Drugs of exactly that price; nothing for 0.
    QStringList ByPrice(double price) const;
    void ByPrice(double price, std::vector<int> &numbers) const;
    // The drug of that record number: one row, empty for a free record; nothing when the number
    // is no record number.
    QStringList ByNumber(double number) const;
    void ByNumber(double number, std::vector<int> &numbers) const;
    // Drugs whose stored generic name (30 characters, padding included) contains the text.
    QStringList ByGenericName(QStringView typed) const;
    void ByGenericName(QStringView typed, std::vector<int> &numbers) const;
    // Drugs whose stored company (40 characters, padding included) contains the text.
    QStringList ByCompany(QStringView typed) const;
    void ByCompany(QStringView typed, std::vector<int> &numbers) const;
    // Drugs whose trimmed generic name is exactly the given one (letter case counts): the drug
    // itself and its substitutes.
    QStringList GenericSubstitutes(QStringView genericName) const;
    void GenericSubstitutes(QStringView genericName, std::vector<int> &numbers) const;

private:
    // Each search hands every row it finds, as its place in the rows' order, to `take`.
    template <typename Take> void matchTradeName(QStringView typed, double price, Take take) const;
    template <typename Take>
    void matchTradeNameAndQualifier(QStringView typed, QStringView qualifier, Take take) const;
    template <typename Take> void matchPrice(double price, Take take) const;
    template <typename Take>
    void matchContaining(const PackedTexts &texts, QStringView typed, Take take) const;
    template <typename Take> void matchSubstitutes(QStringView genericName, Take take) const;
    // A search's rows as their texts, or as their record numbers.
    template <typename Search> QStringList textsOf(Search search) const;
    template <typename Search> void numbersOf(Search search, std::vector<int> &numbers) const;

    const DrugStore &m_drugs;
    // The drugs in use in the rows' order, with what the searches compare.
    std::vector<float> m_prices;
    std::vector<int> m_numbers; // record numbers
    QStringList m_rows;
    PackedTexts m_names; // folded trimmed trade names
    PackedTexts m_generics; // folded stored generic names, 30 bytes each
    PackedTexts m_companies; // folded stored companies, 40 bytes each
    QByteArray m_storedGenerics; // the stored generic names as they are, 30 bytes each
};
