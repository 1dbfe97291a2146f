// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/FixedText.h"

#include <algorithm>

namespace FixedTextDetail {
namespace {
bool isPadding(char byte)
{
    return byte == '\0' || byte == ' ';
}
} // namespace

bool isBlank(QByteArrayView field)
{
    return std::all_of(field.begin(), field.end(), isPadding);
}

bool cleanedEquals(QByteArrayView field, QByteArrayView cleanedArgument)
{
    // Dropping NULs first and trimming spaces after is the same as trimming both from the ends;
    // inside, only NULs are skipped.
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isPadding(field[begin]))
        ++begin;
    while (end > begin && isPadding(field[end - 1]))
        --end;
    qsizetype k = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (field[i] == '\0')
            continue;
        if (k >= cleanedArgument.size() || field[i] != cleanedArgument[k])
            return false;
        ++k;
    }
    return k == cleanedArgument.size();
}
bool trimmedEquals(QByteArrayView field, QByteArrayView trimmedArgument)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field[begin] == ' ')
        ++begin;
    while (end > begin && field[end - 1] == ' ')
        --end;
    return field.sliced(begin, end - begin) == trimmedArgument;
}
bool cleanedMatches(QByteArrayView field, const WildcardPattern &pattern)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isPadding(field[begin]))
        ++begin;
    while (end > begin && isPadding(field[end - 1]))
        --end;
    const QByteArrayView value = field.sliced(begin, end - begin);
    if (!value.contains('\0'))
        return pattern.matchesCp1256(value);
    QByteArray withoutNuls = value.toByteArray();
    withoutNuls.replace('\0', QByteArray());
    return pattern.matchesCp1256(withoutNuls);
}
} // namespace FixedTextDetail
