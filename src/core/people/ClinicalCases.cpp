// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/ClinicalCases.h"

#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"

#include <QSet>
#include <algorithm>

namespace ClinicalCases {

void Sort(QStringList &cases)
{
    std::stable_sort(cases.begin(), cases.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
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
    QStringList found;
    QString words = Kolvo::CleanText(typed);
    if (words.isEmpty())
        return found;
    words.replace(u' ', u'*');
    const WildcardPattern pattern = WildcardPattern::containing(words, Qt::CaseInsensitive);
    for (const QString &entry : entries) {
        if (pattern.matches(entry))
            found.append(Kolvo::CleanText(entry));
    }
    Sort(found);
    return found;
}

void Add(QStringList &entries, const QString &name)
{
    for (QString &entry : entries) {
        if (Kolvo::CleanText(entry).isEmpty()) {
            entry = name;
            return;
        }
    }
    entries.append(name);
}

} // namespace ClinicalCases
