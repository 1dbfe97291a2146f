// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Text.h"
#include "core/store/RecordStore.h"

// The lookups of patients and doctors refuse keys too short to mean anything: a mobile needs 4
// characters, a name 2, once cleaned.
constexpr int MinMobileKey = 4;
constexpr int MinNameKey = 2;

// The lowest slot whose cleaned field equals the cleaned key; 0 when none or the key is short.
template <typename R, std::size_t W>
int lookUp(const RecordStore<R> &table, FixedText<W> R::*field, QStringView key, int minLength)
{
    if (Kolvo::CleanText(key).size() < minLength)
        return 0;
    return table.find(field, key);
}

// The cleaned answer field of that slot; empty when there is none.
template <typename R, std::size_t W, std::size_t A>
QString lookUpField(const RecordStore<R> &table, FixedText<W> R::*field, QStringView key,
                    int minLength, FixedText<A> R::*answer)
{
    const int n = lookUp(table, field, key, minLength);
    return n == 0 ? QString() : (table[n].*answer).text();
}
