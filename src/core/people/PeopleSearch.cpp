// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/PeopleSearch.h"

#include "core/common/CodePage1256.h"

#include <algorithm>

// Finds names by typed text. The constructor packs each name's bytes through add; forEachMatch
// scans them and hands out indexes, which matching turns into names and matchingSlots into record
// numbers. One index serves the names, the slots and the packed bytes, so the three must grow
// together.
void NameSearch::add(QByteArrayView trimmed)
{
    // The room appended must equal what is copied below: 12 bytes with 2 NULs among them take 10.
    const qsizetype size = trimmed.size() - trimmed.count('\0');
    char *target = m_packed.append(size);
    std::copy_if(trimmed.begin(), trimmed.end(), target, [](char byte) { return byte != '\0'; });
}

template <typename F> void NameSearch::forEachMatch(QStringView typed, F found) const
{
    // Cleaning only decides whether to search; the text is matched as typed, so " ali" finds
    // "hassan ali" but not "ali hassan".
    if (Kolvo::CleanText(typed).isEmpty())
        return;
    auto isWildcard = [](QChar ch) { return ch == u'*' || ch == u'?' || ch == u'#' || ch == u'['; };
    if (std::none_of(typed.begin(), typed.end(), isWildcard)) {
        // Plain text, letter case significant: the names holding its bytes. A character the code
        // page lacks is in no name.
        QByteArray needle(Kolvo::Cp1256Length(typed), Qt::Uninitialized);
        if (!Kolvo::EncodeCp1256Into(typed, needle.data()))
            return;
        m_packed.forEachContaining(needle, found);
        return;
    }
    const WildcardPattern pattern = WildcardPattern::containing(typed, Qt::CaseSensitive);
    for (qsizetype i = 0; i < m_packed.count(); ++i) {
        if (pattern.matchesCp1256(m_packed.text(i)))
            found(i);
    }
}

QStringList NameSearch::matching(QStringView typed) const
{
    QStringList names;
    forEachMatch(typed, [&](qsizetype i) { names.append(m_names[i]); });
    return names;
}

QList<int> NameSearch::matchingSlots(QStringView typed) const
{
    QList<int> numbers;
    forEachMatch(typed, [&](qsizetype i) { numbers.append(m_slots[i]); });
    return numbers;
}
