// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DrugSearch.h"

#include "core/common/CodePage1256.h"
#include "core/common/Numbers.h"
#include "core/common/Text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

// Each code-page byte mapped to the byte of its case-folded character (itself when the folded
// character is not in the code page), so that stored bytes compare without decoding.
struct FoldTable
{
    std::array<char, 256> bytes{};
    FoldTable()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar folded = Kolvo::Cp1256ToChar(uchar(b)).toCaseFolded();
            const int byte = Kolvo::CharToCp1256(folded);
            bytes[b] = char(byte < 0 ? b : byte);
        }
    }
};

const FoldTable &foldTable()
{
    static const FoldTable table;
    return table;
}

// The typed text folded and in the code page; nullopt when no stored text can contain it. A
// character whose folded form the code page lacks (the micro sign) stays itself, as it does in the
// stored names.
std::optional<QByteArray> foldedNeedle(QStringView typed)
{
    QByteArray bytes(typed.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        int byte = Kolvo::CharToCp1256(typed[i].toCaseFolded());
        if (byte < 0)
            byte = Kolvo::CharToCp1256(typed[i]);
        if (byte < 0)
            return std::nullopt;
        bytes[i] = char(byte);
    }
    return bytes;
}

void appendFolded(PackedTexts &texts, QByteArrayView bytes)
{
    const auto &fold = foldTable().bytes;
    char *target = texts.append(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        target[i] = fold[uchar(bytes[i])];
}

bool containsNeedle(QByteArrayView folded, QByteArrayView needle)
{
    const std::string_view text(folded.data(), std::size_t(folded.size()));
    return text.find(std::string_view(needle.data(), std::size_t(needle.size())))
        != std::string_view::npos;
}

constexpr qsizetype GenericWidth = decltype(DrugRecord::GenericName)::Width;

} // namespace

DrugSearch::DrugSearch(const DrugStore &Drugs)
    : m_drugs(Drugs)
{
    // The drugs in use in record order, then laid out in the rows' order: a search that scans them
    // in turn lists its rows already sorted, equal names in record order.
    std::vector<int> numbers;
    numbers.reserve(std::size_t(Drugs.capacity()));
    QStringList texts;
    texts.reserve(Drugs.capacity());
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        if (Drugs[n].isFree())
            continue;
        numbers.push_back(n);
        texts.append(Drugs[n].TradeName.text());
    }
    const std::vector<qsizetype> order = Kolvo::OrderIgnoringCase(texts);
    const qsizetype count = qsizetype(order.size());
    m_prices.reserve(order.size());
    m_rows.reserve(count);
    m_names.reserve(count, count * decltype(DrugRecord::TradeName)::Width);
    m_generics.reserve(count, count * GenericWidth);
    m_companies.reserve(count, count * decltype(DrugRecord::Company)::Width);
    m_storedGenerics.reserve(count * GenericWidth);
    for (const qsizetype i : order) {
        const DrugRecord &drug = Drugs[numbers[std::size_t(i)]];
        m_prices.push_back(drug.Price.value());
        m_rows.append(texts[i]);
        appendFolded(m_names, drug.TradeName.trimmedBytes());
        appendFolded(m_generics, drug.GenericName.bytes());
        appendFolded(m_companies, drug.Company.bytes());
        m_storedGenerics.append(drug.GenericName.bytes());
    }
}

template <typename Accept> QStringList DrugSearch::collect(Accept accept) const
{
    QStringList rows;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (accept(i))
            rows.append(m_rows[i]);
    }
    return rows;
}

QStringList DrugSearch::containing(const PackedTexts &texts, QStringView typed) const
{
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    QStringList rows;
    texts.forEachContaining(*needle, [&](qsizetype i) { rows.append(m_rows[i]); });
    return rows;
}

QStringList DrugSearch::ByTradeName(QStringView typed, double price) const
{
    if (price == 0)
        return containing(m_names, typed);
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    // A price no single holds matches no drug.
    const std::optional<float> wanted = Kolvo::ToSingle(price);
    if (!wanted)
        return {};
    QStringList rows;
    m_names.forEachContaining(*needle, [&](qsizetype i) {
        if (m_prices[std::size_t(i)] == *wanted)
            rows.append(m_rows[i]);
    });
    return rows;
}

QStringList DrugSearch::ByTradeNameAndQualifier(QStringView typed, QStringView qualifier) const
{
    const auto first = foldedNeedle(typed);
    const auto second = foldedNeedle(qualifier);
    if (!first || !second)
        return {};
    QStringList rows;
    m_names.forEachContaining(*first, [&](qsizetype i) {
        if (containsNeedle(m_names.text(i), *second))
            rows.append(m_rows[i]);
    });
    return rows;
}

QStringList DrugSearch::ByPrice(double price) const
{
    const std::optional<float> wanted = Kolvo::ToSingle(price);
    if (price == 0 || !wanted)
        return {};
    return collect([&](qsizetype i) { return m_prices[std::size_t(i)] == *wanted; });
}

QStringList DrugSearch::ByNumber(double number) const
{
    const std::optional<int> n = Kolvo::ToInteger<int>(number);
    if (!n || double(*n) != number || !m_drugs.isRecordNumber(*n))
        return {};
    return {m_drugs[*n].TradeName.text()};
}

QStringList DrugSearch::ByGenericName(QStringView typed) const
{
    return containing(m_generics, typed);
}

QStringList DrugSearch::ByCompany(QStringView typed) const
{
    return containing(m_companies, typed);
}

QStringList DrugSearch::GenericSubstitutes(QStringView genericName) const
{
    QByteArray wanted(genericName.size(), Qt::Uninitialized);
    if (genericName.isEmpty() || !Kolvo::EncodeCp1256Into(genericName, wanted.data()))
        return {};
    return collect([&](qsizetype i) {
        return FixedTextDetail::trimmedEquals(
            QByteArrayView(m_storedGenerics).sliced(i * GenericWidth, GenericWidth), wanted);
    });
}
