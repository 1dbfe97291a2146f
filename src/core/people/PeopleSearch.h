// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/PackedTexts.h"
#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"
#include "core/store/RecordStore.h"

#include <QStringList>

// The pickers' search: the cleaned name of every slot, in slot order, that contains the text as
// typed (wildcards active, letter case significant); nothing for a text that cleans to empty.
// Duplicates are kept.
//
// Built when a picker opens, it keeps the names in use as their stored bytes packed together and
// as the texts to list, so that a keystroke scans a few hundred kilobytes and builds no text. A
// picker is modal, so the names cannot change while it is open.
class NameSearch
{
public:
    template <typename R, std::size_t W>
    NameSearch(const RecordStore<R> &table, FixedText<W> R::*field)
    {
        m_packed.reserve(table.capacity(), table.capacity() * qsizetype(W));
        for (int n = 1; n <= table.capacity(); ++n) {
            const FixedText<W> &name = table[n].*field;
            if (name.isEmpty())
                continue;
            m_names.append(name.text());
            m_slots.append(n);
            add(name.trimmedBytes());
        }
    }

    QStringList matching(QStringView typed) const;
    // The same matches as their slots (record numbers), so that a picker can tell equal names
    // apart and hand back the very record chosen.
    QList<int> matchingSlots(QStringView typed) const;

private:
    void add(QByteArrayView trimmed);
    // Calls found(i) for the index i of each matching name, in slot order.
    template <typename F> void forEachMatch(QStringView typed, F found) const;

    QStringList m_names;
    QList<int> m_slots; // the slot of each name
    PackedTexts m_packed; // each name's bytes with the NULs inside dropped: what it shows
};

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
