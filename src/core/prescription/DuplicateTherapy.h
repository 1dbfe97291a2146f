// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugRecord.h"
#include "core/store/PrescriptionRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The slips a second pair of eyes catches on a drug line: an active ingredient that another line
// already gives under another brand, and a drug the patient already takes for a chronic disease.
namespace DuplicateTherapy {

// One active ingredient of a generic name: the cleaned keys it is known by (its name and what
// parentheses give as another name for it, as in "PARACETAMOL(ACETAMINOPHEN)").
struct Ingredient
{
    QStringList keys;
};

// The ingredients a generic name lists. Letter case, doses ("1 GM", "500MG"), punctuation and the
// salt a base comes as ("AMLODIPINE BESYLATE", "DICLOFENAC SODIUM") do not count, so that two
// brands of one base meet. When the name fills its stored field (filled), what was being written
// when the field ran out meets only the same cut of the same name.
QList<Ingredient> Ingredients(QStringView genericName, bool filled = false);

// The generic name the check uses for a drug: the catalogue's, or when that is empty the built-in
// generic name that the trade name begins with ("AMOXICILLIN 500 MG CAPS"); empty when neither.
QString GenericNameOf(const DrugRecord &drug);

// The ingredient two drugs share, cleaned as the check compares it ("DICLOFENAC"); empty when none,
// or when one goes on the skin and the other is taken (a cream and a tablet), or when either is a
// cosmetic.
QString SharedIngredient(const DrugRecord &a, const DrugRecord &b);

struct Match
{
    int line = 0; // the prescription line that shares it; 0 for the chronic-drugs list
    QString chronicItem; // the chronic list's item, when line is 0
    QString ingredient; // the shared ingredient, cleaned, or the brand the chronic item names
};

// What the drug about to be added shares with the prescription's other lines and with the
// patient's chronic-drugs list, lines first. replacedLine (1 to 10) is the line the drug is about
// to take the place of, which is not compared; 0 when it goes to a new line.
QList<Match> Find(const PrescriptionRecord &prescription, const DrugStore &drugs,
                  QStringView chronicDrugs, int drug, int replacedLine = 0);

// What a line already in the prescription shares with its other lines and the chronic list: the
// grid's mark.
QList<Match> FindForLine(const PrescriptionRecord &prescription, const DrugStore &drugs,
                         QStringView chronicDrugs, int line);

} // namespace DuplicateTherapy
