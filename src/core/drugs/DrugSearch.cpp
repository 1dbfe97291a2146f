// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DrugSearch.h"

#include "core/common/CodePage1256.h"
#include "core/common/Numbers.h"
#include "core/common/Text.h"

#include <algorithm>
#include <array>
#include <numeric>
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

// Each code-page byte's place in the order of the characters' folded forms, so that names compare
// as their folded texts do by comparing bytes. Empty when some character folds to more than one
// UTF-16 unit, where only folded texts compare right.
struct SortWeights
{
    std::optional<std::array<char, 256>> bytes;
    SortWeights()
    {
        std::array<char16_t, 256> folded{};
        for (int b = 0; b < 256; ++b) {
            const QString one = QString(Kolvo::Cp1256ToChar(uchar(b))).toCaseFolded();
            if (one.size() != 1)
                return;
            folded[std::size_t(b)] = one[0].unicode();
        }
        std::array<char16_t, 256> distinct = folded;
        std::sort(distinct.begin(), distinct.end());
        const auto end = std::unique(distinct.begin(), distinct.end());
        std::array<char, 256> weights{};
        for (std::size_t b = 0; b < 256; ++b)
            weights[b]
                = char(std::lower_bound(distinct.begin(), end, folded[b]) - distinct.begin());
        bytes = weights;
    }
};

// The rows' order of the drugs, whose row texts are given: their names ignoring letter case,
// equal names in record order. Compared as weighted bytes, which is much faster than comparing
// folded texts (a search screen opens in a few milliseconds).
template <typename Drugs>
std::vector<qsizetype> rowOrder(const DrugStore &Catalogue, const Drugs &drugs,
                                const QStringList &texts)
{
    static const SortWeights weights;
    if (!weights.bytes)
        return Kolvo::OrderIgnoringCase(texts);
    // The row text is the name without NULs and outer spaces: its bytes, NULs inside dropped.
    QByteArray keys;
    std::vector<qsizetype> starts{0};
    starts.reserve(drugs.size() + 1);
    for (const auto &drug : drugs) {
        for (const char byte : Catalogue[drug.number].TradeName.trimmedBytes()) {
            if (byte != '\0')
                keys.append((*weights.bytes)[uchar(byte)]);
        }
        starts.push_back(keys.size());
    }
    auto key = [&](qsizetype i) {
        return std::string_view(keys.constData() + starts[std::size_t(i)],
                                std::size_t(starts[std::size_t(i) + 1] - starts[std::size_t(i)]));
    };
    std::vector<qsizetype> order(drugs.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return key(a) < key(b); });
    return order;
}

} // namespace

DrugSearch::DrugSearch(const DrugStore &Drugs)
    : m_drugs(Drugs)
{
    // The drugs in use read once in record order (the catalogue is 28 MB: read in any other order,
    // a cache miss per field), then laid out in the rows' order from these copies: a search that
    // scans them in turn lists its rows already sorted, equal names in record order.
    struct Drug
    {
        int number;
        float price;
        QString text;
        std::array<char, GenericWidth> generic;
    };
    std::vector<Drug> drugs;
    drugs.reserve(std::size_t(Drugs.capacity()));
    PackedTexts names;
    PackedTexts generics;
    PackedTexts companies;
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        const DrugRecord &drug = Drugs[n];
        if (drug.isFree())
            continue;
        Drug copy{n, drug.Price.value(), drug.TradeName.text(), {}};
        std::copy_n(drug.GenericName.bytes().data(), GenericWidth, copy.generic.data());
        drugs.push_back(std::move(copy));
        appendFolded(names, drug.TradeName.trimmedBytes());
        appendFolded(generics, drug.GenericName.bytes());
        appendFolded(companies, drug.Company.bytes());
    }
    QStringList texts;
    texts.reserve(qsizetype(drugs.size()));
    for (const Drug &drug : drugs)
        texts.append(drug.text);
    const std::vector<qsizetype> order = rowOrder(Drugs, drugs, texts);
    const qsizetype count = qsizetype(order.size());
    m_prices.reserve(order.size());
    m_numbers.reserve(order.size());
    m_rows.reserve(count);
    m_names.reserve(count, count * decltype(DrugRecord::TradeName)::Width);
    m_generics.reserve(count, count * GenericWidth);
    m_companies.reserve(count, count * decltype(DrugRecord::Company)::Width);
    m_storedGenerics.reserve(count * GenericWidth);
    auto copy = [](PackedTexts &to, QByteArrayView text) {
        std::copy(text.begin(), text.end(), to.append(text.size()));
    };
    for (const qsizetype i : order) {
        const Drug &drug = drugs[std::size_t(i)];
        m_prices.push_back(drug.price);
        m_numbers.push_back(drug.number);
        m_rows.append(drug.text);
        copy(m_names, names.text(i));
        copy(m_generics, generics.text(i));
        copy(m_companies, companies.text(i));
        m_storedGenerics.append(drug.generic.data(), GenericWidth);
    }
}

template <typename Search> QStringList DrugSearch::textsOf(Search search) const
{
    QStringList rows;
    search([&](qsizetype i) { rows.append(m_rows[i]); });
    return rows;
}

template <typename Search>
void DrugSearch::numbersOf(Search search, std::vector<int> &numbers) const
{
    numbers.clear();
    search([&](qsizetype i) { numbers.push_back(m_numbers[std::size_t(i)]); });
}

template <typename Take>
void DrugSearch::matchContaining(const PackedTexts &texts, QStringView typed, Take take) const
{
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return;
    texts.forEachContaining(*needle, take);
}

template <typename Take>
void DrugSearch::matchTradeName(QStringView typed, double price, Take take) const
{
    if (price == 0) {
        matchContaining(m_names, typed, take);
        return;
    }
    const auto needle = foldedNeedle(typed);
    if (!needle)
        return;
    // A price no single holds matches no drug.
    const std::optional<float> wanted = Kolvo::ToSingle(price);
    if (!wanted)
        return;
    m_names.forEachContaining(*needle, [&](qsizetype i) {
        if (m_prices[std::size_t(i)] == *wanted)
            take(i);
    });
}

template <typename Take>
void DrugSearch::matchTradeNameAndQualifier(QStringView typed, QStringView qualifier,
                                            Take take) const
{
    const auto first = foldedNeedle(typed);
    const auto second = foldedNeedle(qualifier);
    if (!first || !second)
        return;
    m_names.forEachContaining(*first, [&](qsizetype i) {
        if (containsNeedle(m_names.text(i), *second))
            take(i);
    });
}

template <typename Take> void DrugSearch::matchPrice(double price, Take take) const
{
    const std::optional<float> wanted = Kolvo::ToSingle(price);
    if (price == 0 || !wanted)
        return;
    for (std::size_t i = 0; i < m_prices.size(); ++i) {
        if (m_prices[i] == *wanted)
            take(qsizetype(i));
    }
}

template <typename Take> void DrugSearch::matchSubstitutes(QStringView genericName, Take take) const
{
    QByteArray wanted(genericName.size(), Qt::Uninitialized);
    if (genericName.isEmpty() || !Kolvo::EncodeCp1256Into(genericName, wanted.data()))
        return;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (FixedTextDetail::trimmedEquals(
                QByteArrayView(m_storedGenerics).sliced(i * GenericWidth, GenericWidth), wanted))
            take(i);
    }
}

QStringList DrugSearch::ByTradeName(QStringView typed, double price) const
{
    return textsOf([&](auto take) { matchTradeName(typed, price, take); });
}

void DrugSearch::ByTradeName(QStringView typed, double price, std::vector<int> &numbers) const
{
    numbersOf([&](auto take) { matchTradeName(typed, price, take); }, numbers);
}

QStringList DrugSearch::ByTradeNameAndQualifier(QStringView typed, QStringView qualifier) const
{
    return textsOf([&](auto take) { matchTradeNameAndQualifier(typed, qualifier, take); });
}

void DrugSearch::ByTradeNameAndQualifier(QStringView typed, QStringView qualifier,
                                         std::vector<int> &numbers) const
{
    numbersOf([&](auto take) { matchTradeNameAndQualifier(typed, qualifier, take); }, numbers);
}

QStringList DrugSearch::ByPrice(double price) const
{
    return textsOf([&](auto take) { matchPrice(price, take); });
}

void DrugSearch::ByPrice(double price, std::vector<int> &numbers) const
{
    numbersOf([&](auto take) { matchPrice(price, take); }, numbers);
}

namespace {

// The record number typed, when it is one.
std::optional<int> recordNumber(const DrugStore &Drugs, double number)
{
    const std::optional<int> n = Kolvo::ToInteger<int>(number);
    if (!n || double(*n) != number || !Drugs.isRecordNumber(*n))
        return std::nullopt;
    return n;
}

} // namespace

QStringList DrugSearch::ByNumber(double number) const
{
    const std::optional<int> n = recordNumber(m_drugs, number);
    if (!n)
        return {};
    return {m_drugs[*n].TradeName.text()};
}

void DrugSearch::ByNumber(double number, std::vector<int> &numbers) const
{
    numbers.clear();
    if (const std::optional<int> n = recordNumber(m_drugs, number))
        numbers.push_back(*n);
}

QStringList DrugSearch::ByGenericName(QStringView typed) const
{
    return textsOf([&](auto take) { matchContaining(m_generics, typed, take); });
}

void DrugSearch::ByGenericName(QStringView typed, std::vector<int> &numbers) const
{
    numbersOf([&](auto take) { matchContaining(m_generics, typed, take); }, numbers);
}

QStringList DrugSearch::ByCompany(QStringView typed) const
{
    return textsOf([&](auto take) { matchContaining(m_companies, typed, take); });
}

void DrugSearch::ByCompany(QStringView typed, std::vector<int> &numbers) const
{
    numbersOf([&](auto take) { matchContaining(m_companies, typed, take); }, numbers);
}

QStringList DrugSearch::GenericSubstitutes(QStringView genericName) const
{
    return textsOf([&](auto take) { matchSubstitutes(genericName, take); });
}

void DrugSearch::GenericSubstitutes(QStringView genericName, std::vector<int> &numbers) const
{
    numbersOf([&](auto take) { matchSubstitutes(genericName, take); }, numbers);
}
