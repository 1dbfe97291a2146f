// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DrugEditing.h"

#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"

#include <QSet>
#include <cmath>
#include <limits>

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

std::optional<QString> StoreDrugForm(DrugRecord &drug, const DrugFormValues &values)
{
    const double units = Kolvo::RoundHalfEven(Kolvo::Val(values.UnitsCount));
    if (!std::isfinite(units) || units < std::numeric_limits<qint16>::min()
        || units > std::numeric_limits<qint16>::max()) {
        return QStringLiteral("لم يتم الحفظ: عدد الوحدات يجب أن يكون بين -32768 و 32767.");
    }
    const float price = float(Kolvo::Val(values.Price));
    if (!std::isfinite(price)) {
        return QStringLiteral("لم يتم الحفظ: السعر ليس رقما صالحا.");
    }
    const auto upper = [](const QString &text) { return Kolvo::CleanText(text).toUpper(); };
    drug.TradeName.setText(upper(values.TradeName));
    drug.GenericName.setText(upper(values.GenericName));
    drug.Company.setText(upper(values.Company));
    drug.Pharmacology.setText(upper(values.Pharmacology));
    drug.Shape.setText(upper(values.Shape));
    drug.Price.setValue(price);
    drug.UnitsCount.setValue(qint16(units));
    drug.Alternative.setText(Kolvo::CleanText(values.Alternative));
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
    const WildcardPattern pattern(typed.toString() + u'*', Qt::CaseInsensitive);
    QSet<QString> listed;
    switch (box) {
    case CompletionBox::TradeName:
        addMatches(Drugs, &DrugRecord::TradeName, pattern, false, rows, listed);
        break;
    case CompletionBox::GenericName:
        addMatches(Drugs, &DrugRecord::GenericName, pattern, true, rows, listed);
        for (qsizetype i = 1; i < GenericNames.size(); ++i) {
            const QString &name = GenericNames[i];
            if (name.isEmpty() || !pattern.matches(name))
                continue;
            const QString folded = name.toCaseFolded();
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
