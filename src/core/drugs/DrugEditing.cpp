// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DrugEditing.h"

#include "core/common/CodePage1256.h"
#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"
#include "core/drugs/DrugCsv.h"

#include <QSet>

// Moves a drug between its fixed-width record and the text boxes of an editor, and lists
// completions for those boxes. DrugFormFromRecord turns the fields into text; StoreDrugForm takes
// such a set of values back as `shown`, compares it with the typed one and writes just the fields
// whose text differs. It parses and checks every changed box before the first write, so a returned
// message means the record is as it was. CompletionRows stands apart from both: it scans the whole
// store on each call and keeps nothing between calls.
DrugFormValues DrugFormFromRecord(const DrugRecord &drug, QString *strips)
{
    DrugFormValues values;
    values.TradeName = drug.TradeName.text();
    values.Shape = drug.Shape.text();
    values.GenericName = drug.GenericName.text();
    values.Company = drug.Company.text();
    values.Pharmacology = drug.Pharmacology.text();
    values.Alternative = drug.Alternative.text();
    values.Price = Kolvo::SingleText(drug.Price.value());
    values.UnitsCount = QString::number(drug.UnitsCount.value());
    if (strips)
        *strips = Kolvo::SingleText(drug.Strips.value());
    return values;
}

namespace {

// The text in upper case, but for letters whose capital the code page lacks: it has "é" but not
// "É", which would be stored as "?".
QString storedUpper(const QString &text)
{
    QString upper = text;
    for (QChar &ch : upper) {
        const QChar capital = ch.toUpper();
        // For "é" the capital has no byte while the letter itself has one, so it stays "é". A
        // letter with neither is raised anyway, since it cannot be stored in either case.
        if (Kolvo::CharToCp1256(capital) >= 0 || Kolvo::CharToCp1256(ch) < 0)
            ch = capital;
    }
    return upper;
}

// The box's text as a number, or why it is none.
template <typename Number>
std::optional<QString> readNumber(const QString &typed, const QString &caption,
                                  std::optional<Number> (*parse)(QStringView),
                                  const QString &expected, Number &value)
{
    const QString text = typed.trimmed();
    // An empty or blank box counts as 0 and never reaches the parser.
    const std::optional<Number> parsed = text.isEmpty() ? std::optional<Number>(0) : parse(text);
    if (!parsed) {
        return QStringLiteral("لم يتم الحفظ: ما في خانة %1 (%2) ليس %3.")
            .arg(Kolvo::LeftToRight(caption), Kolvo::LeftToRight(text), expected);
    }
    // Written on success alone; after a message the caller's value is still what it was.
    value = *parsed;
    return std::nullopt;
}

} // namespace

std::optional<QString> StoreDrugForm(DrugRecord &drug, const DrugFormValues &typed,
                                     const DrugFormValues &shown)
{
    // Starts from the stored value and is replaced only by a changed box that parses. Working on a
    // copy keeps the record untouched while later boxes can still fail.
    float price = drug.Price.value();
    // The texts are compared, not the numbers: "12.50" typed over "12.5" counts as a change and is
    // parsed.
    if (typed.Price != shown.Price) {
        if (auto fault = readNumber<float>(
                typed.Price, DrugFormCaption::Price, &ParseCsvPrice,
                QStringLiteral("سعرا: اكتب رقما من 0 إلى 100000000، مثل 12.5 أو 12,5"), price)) {
            return fault;
        }
    }
    qint16 units = drug.UnitsCount.value();
    if (typed.UnitsCount != shown.UnitsCount) {
        if (auto fault = readNumber<qint16>(
                typed.UnitsCount, DrugFormCaption::Units, &ParseCsvUnits,
                QStringLiteral("عدد وحدات: اكتب عددا صحيحا من 0 إلى 32767"), units)) {
            return fault;
        }
    }
    const auto upper = [](const QString &text) { return storedUpper(Kolvo::CleanText(text)); };
    // The first three members refer to the parameters and the caption constants, which outlive the
    // array; `stored` owns its converted text. The order of the rows matters, because the writes
    // below pick them by index.
    const struct
    {
        const QString &typed;
        const QString &shown;
        const QString &caption;
        QString stored;
    } texts[] = {
        {typed.TradeName, shown.TradeName, DrugFormCaption::TradeName, upper(typed.TradeName)},
        {typed.GenericName, shown.GenericName, DrugFormCaption::GenericName,
         upper(typed.GenericName)},
        {typed.Company, shown.Company, DrugFormCaption::Company, upper(typed.Company)},
        {typed.Pharmacology, shown.Pharmacology, DrugFormCaption::Pharmacology,
         upper(typed.Pharmacology)},
        {typed.Shape, shown.Shape, DrugFormCaption::Shape, upper(typed.Shape)},
        {typed.Alternative, shown.Alternative, DrugFormCaption::Alternative,
         Kolvo::CleanText(typed.Alternative)},
    };
    for (const auto &text : texts) {
        // An untouched text is not checked, so what a record already holds cannot stop another box
        // from being saved.
        if (text.typed == text.shown)
            continue;
        const QString fault = Kolvo::UnstorableTextFault(
            QStringLiteral("خانة ") + Kolvo::LeftToRight(text.caption), text.stored);
        if (!fault.isEmpty())
            return QStringLiteral("لم يتم الحفظ: ") + fault;
    }

    // Generic in the field because each width is a FixedText type of its own.
    const auto store = [](auto &field, const auto &text) {
        if (text.typed != text.shown)
            field.setText(text.stored);
    };
    // From here on nothing returns a message. Each index must name the row of the same field in
    // `texts`.
    store(drug.TradeName, texts[0]);
    store(drug.GenericName, texts[1]);
    store(drug.Company, texts[2]);
    store(drug.Pharmacology, texts[3]);
    store(drug.Shape, texts[4]);
    store(drug.Alternative, texts[5]);
    // Set only when typed: a stored value that is no number (a NaN's payload) stays as it is.
    if (typed.Price != shown.Price)
        drug.Price.setValue(price);
    if (typed.UnitsCount != shown.UnitsCount)
        drug.UnitsCount.setValue(units);
    return std::nullopt;
}

namespace {

template <std::size_t W>
void addMatches(const DrugStore &Drugs, FixedText<W> DrugRecord::*field,
                const WildcardPattern &pattern, bool once, QStringList &rows, QSet<QString> &listed)
{
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        const FixedText<W> &value = Drugs[n].*field;
        // The field as stored, trailing spaces included: the pattern ends in "*".
        if (!pattern.matchesCp1256(value.bytes()))
            continue;
        QString text = value.text();
        if (once) {
            // The folded form serves only for comparing; the row keeps the spelling of the
            // lowest-numbered record that has the value.
            const QString folded = text.toCaseFolded();
            if (listed.contains(folded))
                continue;
            listed.insert(folded);
        }
        rows.append(std::move(text));
    }
}

} // namespace

QStringList CompletionRows(const DrugStore &Drugs, const QStringList &GenericNames,
                           CompletionBox box, QStringView typed)
{
    QStringList rows;
    if (typed.isEmpty())
        return rows;
    // Typed "pan" becomes "pan*", which makes the match a prefix match.
    const WildcardPattern pattern(typed.toString() + u'*', Qt::CaseInsensitive);
    QSet<QString> listed;
    switch (box) {
    case CompletionBox::TradeName:
        // Repeats stay here, so `listed` is neither read nor filled.
        addMatches(Drugs, &DrugRecord::TradeName, pattern, false, rows, listed);
        break;
    case CompletionBox::GenericName:
        addMatches(Drugs, &DrugRecord::GenericName, pattern, true, rows, listed);
        // Entry 0 is never offered, and a list with fewer than two entries adds nothing.
        for (qsizetype i = 1; i < GenericNames.size(); ++i) {
            const QString &name = GenericNames[i];
            if (name.isEmpty() || !pattern.matches(name))
                continue;
            const QString folded = name.toCaseFolded();
            // `listed` still holds the values found in the records, so a built-in name differing
            // from one only in letter case is left out, as is a repeat within the built-in list.
            if (!listed.contains(folded)) {
                listed.insert(folded);
                rows.append(name);
            }
        }
        break;
    case CompletionBox::Pharmacology:
        addMatches(Drugs, &DrugRecord::Pharmacology, pattern, true, rows, listed);
        break;
    case CompletionBox::Shape:
        addMatches(Drugs, &DrugRecord::Shape, pattern, true, rows, listed);
        break;
    }
    return rows;
}
