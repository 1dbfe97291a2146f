// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/ClinicalCases.h"

#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"

#include <QSet>
#include <algorithm>

namespace ClinicalCases {

// Gathers, orders, searches and extends lists of case names. A Searcher cleans, sorts and folds
// its entries once in the constructor; search then matches a pattern against the folded texts and
// returns the cleaned row at the same index. FromPrescriptions sorts through Sort, while Search
// builds a Searcher for a single use.
void Sort(QStringList &cases)
{
    Kolvo::SortIgnoringCase(cases);
}

QStringList FromPrescriptions(const PrescriptionStore &PrescriptionTable)
{
    QStringList cases;
    QSet<QString> seen;
    for (int n = 1; n <= PrescriptionTable.capacity(); ++n) {
        const FixedText<50> &field = PrescriptionTable[n].ClinicalCase;
        if (field.isEmpty())
            continue;
        const QString name = field.text();
        // The folded form only decides what counts as a repeat: "Flu" in record 3 and "FLU" in
        // record 9 give one case, listed as "Flu".
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        cases.append(name);
    }
    Sort(cases);
    return cases;
}

QStringList Search(const QStringList &entries, QStringView typed)
{
    return Searcher(entries).search(typed);
}

Searcher::Searcher(const QStringList &entries)
{
    QStringList cleaned;
    cleaned.reserve(entries.size());
    for (const QString &entry : entries)
        cleaned.append(Kolvo::CleanText(entry));
    // Sorted before the search rather than after: the search keeps the order it finds.
    m_rows.reserve(entries.size());
    m_folded.reserve(entries.size());
    // Each i indexes the entries as given, so both lists must be filled from the same i: search
    // pairs them by position.
    for (const qsizetype i : Kolvo::OrderIgnoringCase(cleaned)) {
        m_rows.append(cleaned[i]);
        m_folded.append(WildcardPattern::Folded(entries[i]));
    }
}

QStringList Searcher::search(QStringView typed) const
{
    QStringList found;
    QString words = Kolvo::CleanText(typed);
    if (words.isEmpty())
        return found;
    // "chest pain" becomes "chest*pain", which also finds "chest wall pain" but not "pain in
    // chest".
    words.replace(u' ', u'*');
    const WildcardPattern pattern = WildcardPattern::containing(words, Qt::CaseInsensitive);
    for (qsizetype i = 0; i < m_folded.size(); ++i) {
        if (pattern.matchesFolded(m_folded[i]))
            found.append(m_rows[i]);
    }
    return found;
}

void Add(QStringList &entries, const QString &name)
{
    for (QString &entry : entries) {
        // An entry that holds nothing but spaces cleans to empty too, and is overwritten.
        if (Kolvo::CleanText(entry).isEmpty()) {
            entry = name;
            return;
        }
    }
    entries.append(name);
}

} // namespace ClinicalCases
