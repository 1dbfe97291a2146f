// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"
#include "core/store/RecordStore.h"

#include <QStringList>

// The pickers' search: the cleaned name of every slot, in slot order, that contains the text as
// typed (wildcards active, letter case significant); nothing for a text that cleans to empty.
// Duplicates are kept.
template <typename R, std::size_t W>
QStringList NamesMatching(const RecordStore<R> &table, FixedText<W> R::*field, QStringView typed)
{
    QStringList names;
    if (Kolvo::CleanText(typed).isEmpty())
        return names;
    const WildcardPattern pattern = WildcardPattern::containing(typed, Qt::CaseSensitive);
    for (int n = 1; n <= table.capacity(); ++n) {
        const FixedText<W> &name = table[n].*field;
        if (!name.isEmpty() && name.matches(pattern))
            names.append(name.text());
    }
    return names;
}

// Every non-empty cleaned name in slot order.
template <typename R, std::size_t W>
QStringList AllNames(const RecordStore<R> &table, FixedText<W> R::*field)
{
    QStringList names;
    for (int n = 1; n <= table.capacity(); ++n) {
        if (!(table[n].*field).isEmpty())
            names.append((table[n].*field).text());
    }
    return names;
}
