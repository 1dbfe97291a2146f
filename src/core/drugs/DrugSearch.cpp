// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DrugSearch.h"

#include "core/common/CodePage1256.h"

#include <algorithm>
#include <array>
#include <optional>

namespace DrugSearch {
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

// The typed text folded and in the code page; nullopt when no stored text can contain it.
std::optional<QByteArray> foldedNeedle(QStringView typed)
{
    const QString folded = typed.toString().toCaseFolded();
    QByteArray bytes(folded.size(), Qt::Uninitialized);
    if (!Kolvo::EncodeCp1256Into(folded, bytes.data()))
        return std::nullopt;
    return bytes;
}

bool containsFolded(QByteArrayView haystack, QByteArrayView needle)
{
    if (needle.isEmpty())
        return true;
    const auto &fold = foldTable().bytes;
    const auto found
        = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                      [&fold](char stored, char wanted) { return fold[uchar(stored)] == wanted; });
    return found != haystack.end();
}

// The trade name with its outer padding dropped, as the rows show it.
QByteArrayView trimmedName(const DrugRecord &drug)
{
    QByteArrayView name = drug.TradeName.bytes();
    while (!name.isEmpty() && (name.front() == ' ' || name.front() == '\0'))
        name = name.sliced(1);
    while (!name.isEmpty() && (name.back() == ' ' || name.back() == '\0'))
        name.chop(1);
    return name;
}

template <typename Accept> QStringList collect(const DrugStore &Drugs, Accept accept)
{
    QStringList rows;
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        const DrugRecord &drug = Drugs[n];
        if (!drug.isFree() && accept(drug))
            rows.append(drug.TradeName.text());
    }
    SortRows(rows);
    return rows;
}

} // namespace

void SortRows(QStringList &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

QStringList ByTradeName(const DrugStore &Drugs, QStringView typed, double price)
{
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    const float wanted = float(price);
    return collect(Drugs, [&](const DrugRecord &drug) {
        return (price == 0 || drug.Price.value() == wanted)
            && containsFolded(trimmedName(drug), *needle);
    });
}

QStringList ByTradeNameAndQualifier(const DrugStore &Drugs, QStringView typed,
                                    QStringView qualifier)
{
    const auto first = foldedNeedle(typed);
    const auto second = foldedNeedle(qualifier);
    if (!first || !second)
        return {};
    return collect(Drugs, [&](const DrugRecord &drug) {
        const QByteArrayView name = trimmedName(drug);
        return containsFolded(name, *first) && containsFolded(name, *second);
    });
}

QStringList ByPrice(const DrugStore &Drugs, double price)
{
    if (price == 0)
        return {};
    const float wanted = float(price);
    return collect(Drugs,
                   [wanted](const DrugRecord &drug) { return drug.Price.value() == wanted; });
}

QStringList ByNumber(const DrugStore &Drugs, double number)
{
    const int n = int(number);
    if (double(n) != number || !Drugs.isRecordNumber(n))
        return {};
    return {Drugs[n].TradeName.text()};
}

QStringList ByGenericName(const DrugStore &Drugs, QStringView typed)
{
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    return collect(Drugs, [&](const DrugRecord &drug) {
        return containsFolded(drug.GenericName.bytes(), *needle);
    });
}

QStringList ByCompany(const DrugStore &Drugs, QStringView typed)
{
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return {};
    return collect(Drugs, [&](const DrugRecord &drug) {
        return containsFolded(drug.Company.bytes(), *needle);
    });
}

QStringList GenericSubstitutes(const DrugStore &Drugs, QStringView genericName)
{
    QByteArray wanted(genericName.size(), Qt::Uninitialized);
    if (genericName.isEmpty() || !Kolvo::EncodeCp1256Into(genericName, wanted.data()))
        return {};
    return collect(Drugs,
                   [&](const DrugRecord &drug) { return drug.GenericName.equalsTrimmed(wanted); });
}

} // namespace DrugSearch
