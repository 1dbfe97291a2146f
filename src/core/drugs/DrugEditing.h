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

// Stores the boxes into the drug: the texts cleaned, in upper case (the alternative's name as
// typed) and cut to the field widths; price and units from their leading numbers. Strips and the
// reserved bytes stay. A units count outside -32768..32767 or a
// price that is not a finite 32-bit number changes nothing: the message saying why is returned.
std::optional<QString> StoreDrugForm(DrugRecord &drug, const DrugFormValues &values);

// The boxes of the editor that offer completions.
enum class CompletionBox { TradeName, GenericName, Pharmacology, Shape };

// The completion rows for what is typed in a box: the values of that field that begin with the
// typed text (letter case ignored, its wildcards active), records in ascending order; trade names
// with repeats, the others each once, and for the generic name then the built-in names not
// already listed. Empty typed text lists nothing.
QStringList CompletionRows(const DrugStore &Drugs, const QStringList &GenericNames,
                           CompletionBox box, QStringView typed);
