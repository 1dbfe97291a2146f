// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/FixedText.h"

#include <algorithm>

namespace FixedTextDetail {
namespace {
bool isPadding(char byte)
{
    return byte == '\0' || byte == ' ';
}

// The field without the given padding bytes at either end.
template <typename IsPadding> QByteArrayView trimmed(QByteArrayView field, IsPadding isPad)
{
    while (!field.isEmpty() && isPad(field.front()))
        field = field.sliced(1);
    while (!field.isEmpty() && isPad(field.back()))
        field.chop(1);
    return field;
}
} // namespace

QByteArrayView trimPadding(QByteArrayView field)
{
    return trimmed(field, isPadding);
}

bool isBlank(QByteArrayView field)
{
    return std::all_of(field.begin(), field.end(), isPadding);
}

bool cleanedEquals(QByteArrayView field, QByteArrayView cleanedArgument)
{
    // Dropping NULs first and trimming spaces after is the same as trimming both from the ends;
    // inside, only NULs are skipped.
    qsizetype k = 0;
    for (char byte : trimPadding(field)) {
        if (byte == '\0')
            continue;
        if (k >= cleanedArgument.size() || byte != cleanedArgument[k])
            return false;
        ++k;
    }
    return k == cleanedArgument.size();
}

bool trimmedEquals(QByteArrayView field, QByteArrayView trimmedArgument)
{
    return trimmed(field, [](char byte) { return byte == ' '; }) == trimmedArgument;
}

bool cleanedMatches(QByteArrayView field, const WildcardPattern &pattern)
{
    const QByteArrayView value = trimPadding(field);
    if (!value.contains('\0'))
        return pattern.matchesCp1256(value);
    QByteArray withoutNuls = value.toByteArray();
    withoutNuls.replace('\0', QByteArray());
    return pattern.matchesCp1256(withoutNuls);
}
} // namespace FixedTextDetail
