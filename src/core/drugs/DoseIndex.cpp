// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DoseIndex.h"

#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"

#include <QSet>

namespace DoseIndex {
namespace {

// Adds the dose unless a row equal to it, letter case ignored, is there already.
void addOnce(QStringList &rows, QSet<QString> &seen, const QString &dose)
{
    const QString key = dose.toCaseFolded();
    if (seen.contains(key))
        return;
    seen.insert(key);
    rows.append(dose);
}

} // namespace

QStringList EarlierDoses(const PrescriptionStore &PrescriptionTable, int drug, int alternative)
{
    QStringList rows;
    QSet<QString> seen;
    for (int n = 1; n <= PrescriptionTable.capacity(); ++n) {
        const PrescriptionRecord &p = PrescriptionTable[n];
        if (p.isFree())
            continue;
        for (int line = 1; line <= DrugLines; ++line) {
            const int drugNo = p.DrugNo[line].value();
            if (drugNo == 0 || (drugNo != drug && drugNo != alternative))
                continue;
            const QString dose = p.Dose[line].text();
            if (!dose.isEmpty())
                addOnce(rows, seen, dose);
        }
    }
    return rows;
}

SimilarDoses::SimilarDoses(const PrescriptionStore &PrescriptionTable)
{
    QSet<QByteArray> seen;
    for (int n = 1; n <= PrescriptionTable.capacity(); ++n) {
        const PrescriptionRecord &p = PrescriptionTable[n];
        if (p.isFree())
            continue;
        for (int line = 1; line <= DrugLines; ++line) {
            const QByteArrayView stored = p.Dose[line].bytes();
            if (p.Dose[line].isEmpty())
                continue;
            const QByteArray bytes = stored.toByteArray();
            if (!seen.contains(bytes)) {
                seen.insert(bytes);
                m_doses.push_back(bytes);
            }
        }
    }
}

QStringList SimilarDoses::matching(QStringView typed) const
{
    QStringList rows;
    if (Kolvo::CleanText(typed).isEmpty())
        return rows;
    QString words = typed.toString();
    words.replace(u' ', u'*');
    const WildcardPattern pattern = WildcardPattern::containing(words, Qt::CaseSensitive);
    QSet<QString> seen;
    for (const QByteArray &dose : m_doses) {
        // As stored: fifty characters with their padding.
        if (pattern.matchesCp1256(dose))
            addOnce(rows, seen, Kolvo::CleanText(Kolvo::DecodeCp1256(dose)));
    }
    return rows;
}

} // namespace DoseIndex
