// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DrugSearch.h"

#include "core/common/CodePage1256.h"
#include "core/common/Numbers.h"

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

void appendFolded(QByteArray &out, QByteArrayView bytes)
{
    const auto &fold = foldTable().bytes;
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    char *target = out.data() + start;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        target[i] = fold[uchar(bytes[i])];
}

bool containsNeedle(QByteArrayView folded, QByteArrayView needle)
{
    const std::string_view text(folded.data(), std::size_t(folded.size()));
    return text.find(std::string_view(needle.data(), std::size_t(needle.size())))
        != std::string_view::npos;
}

} // namespace

void SortRows(QStringList &rows)
{
    // Each row folded once, rather than at every comparison of the sort.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.emplace_back(rows[i].toCaseFolded(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.append(std::move(rows[key.second]));
    rows = std::move(sorted);
}

DrugSearch::DrugSearch(const DrugStore &Drugs)
    : m_drugs(Drugs)
{
    const qsizetype capacity = Drugs.capacity();
    m_entries.reserve(std::size_t(capacity));
    m_names.reserve(capacity * decltype(DrugRecord::TradeName)::Width);
    m_generics.reserve(capacity * decltype(DrugRecord::GenericName)::Width);
    m_companies.reserve(capacity * decltype(DrugRecord::Company)::Width);
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        const DrugRecord &drug = Drugs[n];
        if (drug.isFree())
            continue;
        const QByteArrayView name = drug.TradeName.trimmedBytes();
        m_entries.push_back({n, drug.Price.value(), m_names.size(), name.size()});
        appendFolded(m_names, name);
        appendFolded(m_generics, drug.GenericName.bytes());
        appendFolded(m_companies, drug.Company.bytes());
    }
}

template <typename Accept> QStringList DrugSearch::collect(Accept accept) const
{
    QStringList rows;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (accept(m_entries[i], i))
            rows.append(m_drugs[m_entries[i].number].TradeName.text());
    }
    SortRows(rows);
    return rows;
}

QStringList DrugSearch::ByTradeName(QStringView typed, double price) const
{
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    // A price no single holds matches no drug.
    const std::optional<float> wanted = Kolvo::ToSingle(price);
    if (!wanted)
        return {};
    return collect([&](const Entry &entry, std::size_t) {
        return (price == 0 || entry.price == *wanted)
            && containsNeedle(QByteArrayView(m_names).sliced(entry.name, entry.nameLength),
                              *needle);
    });
}

QStringList DrugSearch::ByTradeNameAndQualifier(QStringView typed, QStringView qualifier) const
{
    const auto first = foldedNeedle(typed);
    const auto second = foldedNeedle(qualifier);
    if (!first || !second)
        return {};
    return collect([&](const Entry &entry, std::size_t) {
        const QByteArrayView name = QByteArrayView(m_names).sliced(entry.name, entry.nameLength);
        return containsNeedle(name, *first) && containsNeedle(name, *second);
    });
}

QStringList DrugSearch::ByPrice(double price) const
{
    const std::optional<float> wanted = Kolvo::ToSingle(price);
    if (price == 0 || !wanted)
        return {};
    return collect([&wanted](const Entry &entry, std::size_t) { return entry.price == *wanted; });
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
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    constexpr qsizetype Width = decltype(DrugRecord::GenericName)::Width;
    return collect([&](const Entry &, std::size_t i) {
        return containsNeedle(QByteArrayView(m_generics).sliced(qsizetype(i) * Width, Width),
                              *needle);
    });
}

QStringList DrugSearch::ByCompany(QStringView typed) const
{
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    constexpr qsizetype Width = decltype(DrugRecord::Company)::Width;
    return collect([&](const Entry &, std::size_t i) {
        return containsNeedle(QByteArrayView(m_companies).sliced(qsizetype(i) * Width, Width),
                              *needle);
    });
}

QStringList DrugSearch::GenericSubstitutes(QStringView genericName) const
{
    QByteArray wanted(genericName.size(), Qt::Uninitialized);
    if (genericName.isEmpty() || !Kolvo::EncodeCp1256Into(genericName, wanted.data()))
        return {};
    return collect([&](const Entry &entry, std::size_t) {
        return m_drugs[entry.number].GenericName.equalsTrimmed(wanted);
    });
}
