// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/ChronicList.h"

#include "core/common/Text.h"

namespace ChronicList {

// Edits the list as plain text: the framing spaces keep " flu " from matching inside " influx ",
// and Add removes the item before appending it, so an earlier copy goes.
QString Item(QStringView name)
{
    const QString cleaned = Kolvo::CleanText(name);
    return cleaned.isEmpty() ? QString() : u' ' + cleaned + u' ';
}

QString Remove(QStringView list, QStringView item)
{
    QString result = list.toString();
    if (!item.isEmpty())
        result.remove(item.toString());
    return result;
}

QString Add(QStringView list, QStringView item)
{
    return Remove(list, item) + QString(5, u' ') + item.toString();
}

} // namespace ChronicList
