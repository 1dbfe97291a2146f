// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Numbers.h"

#include "core/common/Text.h"

#include <QList>
#include <QString>

namespace Kolvo {
namespace {

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
    }
    return true;
}

// Digits with at most one decimal point, read in the C locale; nothing else.
std::optional<double> plainNumber(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    if (!allDigits(whole) || (point >= 0 && !allDigits(fraction)))
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "1,250" and "1,250,000": every group after the first has exactly three digits.
bool isGrouped(QStringView text, QChar separator)
{
    const QList<QStringView> groups = text.split(separator);
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return false;
    }
    return true;
}

} // namespace

std::optional<double> ParseWrittenNumber(QStringView input)
{
    QString text;
    for (const QChar ch : input) {
        if (ch.isSpace())
            continue;
        // A list typed on an Arabic keyboard writes its numbers with the Arabic digits and
        // separators; the Arabic comma stands where a comma would.
        if (ch == u'\u066C' || ch == u'\u060C')
            text.append(u',');
        else
            text.append(WesternNumberChar(ch));
    }
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype dot = text.lastIndexOf(u'.');
    const qsizetype comma = text.lastIndexOf(u',');
    if (dot >= 0 && comma >= 0) {
        // Both: the later one is the decimal mark, the other groups thousands.
        const QChar decimal = dot > comma ? u'.' : u',';
        const QChar grouping = dot > comma ? u',' : u'.';
        const qsizetype mark = qMax(dot, comma);
        if (!isGrouped(QStringView(text).left(mark), grouping))
            return std::nullopt;
        text.remove(grouping);
        if (decimal == u',')
            text.replace(u',', u'.');
    } else if (comma >= 0) {
        if (isGrouped(text, u','))
            text.remove(u',');
        else if (text.count(u',') == 1)
            text.replace(u',', u'.');
        else
            return std::nullopt;
    } else if (dot >= 0 && text.count(u'.') > 1) {
        if (!isGrouped(text, u'.'))
            return std::nullopt;
        text.remove(u'.');
    }
    return plainNumber(text);
}

} // namespace Kolvo
