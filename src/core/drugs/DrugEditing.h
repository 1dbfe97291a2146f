// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugRecord.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the catalogue editor's boxes hold, as typed.
struct DrugFormValues
{
    QString TradeName;
    QString Price;
    QString UnitsCount;
    QString GenericName;
    QString Company;
    QString Shape;
    QString Pharmacology;
    QString Alternative;
};

// The boxes' values for drug n (Strips shown as well, though never stored from the editor).
DrugFormValues DrugFormFromRecord(const DrugRecord &drug, QString *strips = nullptr);

// The editor's captions of its boxes, by which its messages name them.
namespace DrugFormCaption {
inline const QString TradeName = QStringLiteral("Trade Name");
inline const QString Price = QStringLiteral("Price");
inline const QString Units = QStringLiteral("Units");
inline const QString GenericName = QStringLiteral("Generic Name");
inline const QString Company = QStringLiteral("Company");
inline const QString Shape = QStringLiteral("Shape");
inline const QString Pharmacology = QStringLiteral("Pharmacology");
inline const QString Strips = QStringLiteral("Strips");
inline const QString Alternative = QStringLiteral("Alternamtive");
} // namespace DrugFormCaption

// Stores into the drug the boxes the user changed: those whose text differs from `shown`, what
// they showed when the drug was read. An untouched box leaves its field's bytes as they are, so a
// drug saved untouched is unchanged to the byte, its price included (the box shows it rounded).
// Changed texts are cleaned and cut to the field widths, in upper case (but for the alternative's
// name, and for letters whose capital the code page lacks); the price is read as a drug list writes
// it (ParseCsvPrice) and the units as a whole number from 0 to 32767, either empty for 0. Strips
// and the reserved bytes stay. A price or units count that is no such number, or a text with
// characters the code page cannot hold, changes nothing: the message naming the box is returned.
std::optional<QString> StoreDrugForm(DrugRecord &drug, const DrugFormValues &typed,
                                     const DrugFormValues &shown);

// The boxes of the editor that offer completions.
enum class CompletionBox { TradeName, GenericName, Pharmacology, Shape };

// The completion rows for what is typed in a box: the values of that field that begin with the
// typed text (letter case ignored, its wildcards active), records in ascending order; trade names
// with repeats, the others each once, and for the generic name then the built-in names not
// already listed. Empty typed text lists nothing.
QStringList CompletionRows(const DrugStore &Drugs, const QStringList &GenericNames,
                           CompletionBox box, QStringView typed);
