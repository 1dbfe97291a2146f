// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "FuzzSupport.h"
#include "ReferenceMatcher.h"
#include "core/common/Text.h"
#include "core/people/KeyLookup.h"
#include "core/people/PeopleSearch.h"

// The checks shared by the patient and the doctor file: the pickers' search and the lookups by a
// cleaned key.
namespace PeopleChecks {

// The pickers' search: the names that contain the typed text (wildcards active, letter case
// significant), in slot order, and no other.
template <typename R, std::size_t W>
void checkSearch(const RecordStore<R> &table, FixedText<W> R::*field, const QString &typed)
{
    const QStringList found = NameSearch(table, field).matching(typed);
    QStringList expected;
    if (!Kolvo::CleanText(typed).isEmpty()) {
        const auto pattern = Reference::parse(u'*' + typed + u'*', false);
        for (int n = 1; n <= table.capacity(); ++n) {
            const QString name = (table[n].*field).text();
            if (!name.isEmpty() && Reference::matchesItems(pattern, name, false))
                expected.append(name);
        }
    }
    FUZZ_CHECK(found == expected);
    const QStringList all = AllNames(table, field);
    for (const QString &name : all)
        FUZZ_CHECK(!name.isEmpty());
}

// The lowest slot whose cleaned field equals the cleaned key, none for a short key.
template <typename R, std::size_t W>
int expectedSlot(const RecordStore<R> &table, FixedText<W> R::*field, const QString &key,
                 int minLength)
{
    const QString cleaned = Kolvo::CleanText(key);
    if (cleaned.size() < minLength)
        return 0;
    for (int n = 1; n <= table.capacity(); ++n) {
        if ((table[n].*field).text() == cleaned)
            return n;
    }
    return 0;
}

template <typename R, std::size_t W>
void checkLookUp(const RecordStore<R> &table, FixedText<W> R::*field, const QString &key,
                 int minLength)
{
    FUZZ_CHECK(lookUp(table, field, key, minLength) == expectedSlot(table, field, key, minLength));
}

} // namespace PeopleChecks
