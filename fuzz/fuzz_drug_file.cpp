// SPDX-License-Identifier: LicenseRef-Proprietary
// Remede.vorq from raw bytes: load, write back, every search of the drug search screen against a
// plain scan of the records, the name lookups and the linking of alternatives.
#include "FuzzSupport.h"
#include "core/common/Text.h"
#include "core/drugs/DrugRecord.h"
#include "core/drugs/DrugSearch.h"
#include "core/drugs/ModDrugs.h"
#include "core/prescription/PrescriptionEdit.h"

#include <algorithm>

namespace {

constexpr int Capacity = 4;

// Folds a character as the search does: to its folded form when the code page holds that form.
QString foldHeld(QStringView text)
{
    QString folded;
    for (QChar ch : text) {
        const QChar f = ch.toCaseFolded();
        folded.append(Kolvo::CharToCp1256(f) >= 0 ? f : ch);
    }
    return folded;
}

QString trimSpaces(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.sliced(1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text.toString();
}

bool encodable(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar ch) { return Kolvo::CharToCp1256(ch) >= 0; });
}

// The rows a search must give: the cleaned trade names of the drugs in use the test accepts, in the
// screen's order.
template <typename Accept> QStringList expectedRows(const DrugStore &drugs, Accept accept)
{
    QStringList rows;
    for (int n = 1; n <= drugs.capacity(); ++n) {
        if (!drugs[n].isFree() && accept(drugs[n]))
            rows.append(drugs[n].TradeName.text());
    }
    Kolvo::SortIgnoringCase(rows);
    return rows;
}

bool containsFolded(QByteArrayView stored, const QString &typed)
{
    return foldHeld(Kolvo::DecodeCp1256(stored)).contains(foldHeld(typed));
}

// The record numbers a search hands back name each row's own drug, each drug once.
void checkNumbers(const DrugStore &drugs, const QStringList &rows, const std::vector<int> &numbers)
{
    FUZZ_CHECK(rows.size() == qsizetype(numbers.size()));
    std::vector<int> seen = numbers;
    std::sort(seen.begin(), seen.end());
    FUZZ_CHECK(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int n = numbers[std::size_t(i)];
        FUZZ_CHECK(drugs.isRecordNumber(n) && drugs[n].TradeName.text() == rows[i]);
    }
}

void checkSearches(const DrugStore &drugs, const QString &typed, const QString &qualifier,
                   double price)
{
    const DrugSearch search(drugs);
    std::vector<int> numbers;
    search.ByTradeName(typed, 0, numbers);
    checkNumbers(drugs, search.ByTradeName(typed), numbers);
    search.ByGenericName(typed, numbers);
    checkNumbers(drugs, search.ByGenericName(typed), numbers);
    search.GenericSubstitutes(typed, numbers);
    checkNumbers(drugs, search.GenericSubstitutes(typed), numbers);
    search.ByNumber(Kolvo::Val(typed), numbers);
    checkNumbers(drugs, search.ByNumber(Kolvo::Val(typed)), numbers);
    const bool typedHeld = encodable(foldHeld(typed));
    auto nameHolds = [](const DrugRecord &d, const QString &t) {
        return containsFolded(d.TradeName.trimmedBytes(), t);
    };

    const float wanted = float(qBound(-3.0e38, price, 3.0e38));
    FUZZ_CHECK(search.ByTradeName(typed) == expectedRows(drugs, [&](const DrugRecord &d) {
                   return typedHeld && nameHolds(d, typed);
               }));
    if (std::isfinite(price) && std::fabs(price) < 3.0e38) {
        FUZZ_CHECK(search.ByTradeName(typed, price)
                   == expectedRows(drugs, [&](const DrugRecord &d) {
                          return typedHeld && (price == 0 || d.Price.value() == wanted)
                              && nameHolds(d, typed);
                      }));
        FUZZ_CHECK(search.ByPrice(price) == expectedRows(drugs, [&](const DrugRecord &d) {
                       return price != 0 && d.Price.value() == wanted;
                   }));
    }
    const bool qualifierHeld = encodable(foldHeld(qualifier));
    FUZZ_CHECK(search.ByTradeNameAndQualifier(typed, qualifier)
               == expectedRows(drugs, [&](const DrugRecord &d) {
                      return typedHeld && qualifierHeld && nameHolds(d, typed)
                          && nameHolds(d, qualifier);
                  }));
    FUZZ_CHECK(search.ByGenericName(typed) == expectedRows(drugs, [&](const DrugRecord &d) {
                   return typedHeld && containsFolded(d.GenericName.bytes(), typed);
               }));
    FUZZ_CHECK(search.ByCompany(typed) == expectedRows(drugs, [&](const DrugRecord &d) {
                   return typedHeld && containsFolded(d.Company.bytes(), typed);
               }));
    FUZZ_CHECK(search.GenericSubstitutes(typed) == expectedRows(drugs, [&](const DrugRecord &d) {
                   // Only the stored name is trimmed, of spaces only.
                   return !typed.isEmpty() && encodable(typed)
                       && trimSpaces(d.GenericName.rawText()) == typed;
               }));

    // The drug number as typed: one row for a record number, nothing otherwise.
    const double number = Kolvo::Val(typed);
    const QStringList byNumber = search.ByNumber(number);
    const bool isRecord = number == std::trunc(number) && number >= 1 && number <= drugs.capacity();
    FUZZ_CHECK(byNumber.size() == (isRecord ? 1 : 0));
    if (isRecord)
        FUZZ_CHECK(byNumber.front() == drugs[int(number)].TradeName.text());
}

void checkLookups(DrugStore &drugs, const QString &typed)
{
    const int found = FindDrugByName(drugs, typed);
    if (found != 0) {
        FUZZ_CHECK(drugs.isRecordNumber(found));
        FUZZ_CHECK(trimSpaces(drugs[found].TradeName.rawText()) == trimSpaces(typed));
    }
    // The lowest record of that name, and none when no record bears it.
    for (int n = 1; n <= drugs.capacity() && (found == 0 || n < found); ++n) {
        if (!trimSpaces(typed).isEmpty())
            FUZZ_CHECK(trimSpaces(drugs[n].TradeName.rawText()) != trimSpaces(typed));
    }
    for (int n = 0; n <= drugs.capacity() + 1; ++n) {
        FUZZ_CHECK(DrugTradeName(drugs, n)
                   == (drugs.isRecordNumber(n) ? drugs[n].TradeName.text() : QString()));
        const int alternative = FindAlternativeDrug(drugs, n);
        if (alternative != 0)
            FUZZ_CHECK(drugs[alternative].TradeName.text() == drugs[n].Alternative.text());
    }
    FUZZ_CHECK(FindFreeDrugSlot(drugs) == drugs.firstFree());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString typed = input.takeText();
    const QString qualifier = input.takeText();
    const double price = input.takeNumber<double>();
    const int pick = input.takeNumber<uint8_t>();

    DrugStore drugs(Fuzz::workFile(DrugFileName), Capacity);
    Fuzz::loadAndCheckRoundTrip(drugs, input.rest());
    checkSearches(drugs, typed, qualifier, price);
    checkLookups(drugs, typed);

    // Linking two drugs writes both; the file then holds exactly the table.
    const int d = 1 + pick % Capacity;
    const int a = 1 + (pick / Capacity) % Capacity;
    FUZZ_CHECK(PrescriptionEdit::LinkAlternatives(drugs, d, a).ok());
    FUZZ_CHECK(drugs[a].Alternative.text() == drugs[d].TradeName.text());
    Fuzz::checkReloadEquals(drugs);

    // A name typed into the editor is stored as the code page holds it.
    drugs[d].TradeName.setText(typed);
    FUZZ_CHECK(SaveDrug(drugs, d).ok());
    FUZZ_CHECK(drugs[d].TradeName.text() == Kolvo::CleanText(Fuzz::storedForm(typed, 50)));
    Fuzz::checkReloadEquals(drugs);
    FUZZ_CHECK(!SaveDrug(drugs, 0).ok() && !SaveDrug(drugs, Capacity + 1).ok());
    return 0;
}
