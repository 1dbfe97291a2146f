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
    // The folded form serves for comparison alone; the list gets the dose as written, so "1 Tab"
    // followed by "1 TAB" leaves just "1 Tab".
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
            // A line without a drug holds 0, and so does alternative when there is none: without
            // the first test such lines would match and their doses would be offered.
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
    QHash<QString, qsizetype> rows;
    QHash<QString, qsizetype> groups;
    for (int n = 1; n <= PrescriptionTable.capacity(); ++n) {
        const PrescriptionRecord &p = PrescriptionTable[n];
        if (p.isFree())
            continue;
        for (int line = 1; line <= DrugLines; ++line) {
            if (p.Dose[line].isEmpty())
                continue;
            // Repeats are dropped on the raw bytes, so a dose stored many times over is decoded
            // once.
            const QByteArray bytes = p.Dose[line].bytes().toByteArray();
            if (seen.contains(bytes))
                continue;
            seen.insert(bytes);
            const QString row = p.Dose[line].text();
            // A text not met before gets m_rows.size(), the index it is about to have; a known one
            // gets its earlier index.
            const qsizetype at = rows.value(row, m_rows.size());
            if (at == m_rows.size()) {
                rows.insert(row, at);
                m_rows.append(row);
            }
            // The group is the index in m_doses of the first dose with this folded text, so it is
            // taken before push_back: with five doses held, a new text gets 5, its own index.
            const qsizetype group = groups.value(row.toCaseFolded(), qsizetype(m_doses.size()));
            groups.insert(row.toCaseFolded(), group);
            m_doses.push_back({bytes, at, group});
        }
    }
}

QStringList SimilarDoses::matching(QStringView typed) const
{
    QStringList rows;
    if (Kolvo::CleanText(typed).isEmpty())
        return rows;
    QString words = typed.toString();
    // "1 tab" becomes "1*tab", and containing() makes that "*1*tab*".
    words.replace(u' ', u'*');
    const WildcardPattern pattern = WildcardPattern::containing(words, Qt::CaseSensitive);
    // One flag per dose, since group numbers are indexes into m_doses. Typing "TAB" still lists "1
    // TAB" when its group began with "1 Tab", which the case-sensitive pattern passes over.
    std::vector<bool> listed(m_doses.size());
    for (const Dose &dose : m_doses) {
        // As stored: fifty characters with their padding. The first dose of a group listed stands
        // for the rest, whatever their letter case.
        if (listed[std::size_t(dose.group)] || !pattern.matchesCp1256(dose.stored))
            continue;
        listed[std::size_t(dose.group)] = true;
        rows.append(m_rows[dose.row]);
    }
    return rows;
}

} // namespace DoseIndex
