// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/ListHelpers.h"

#include <QStringListModel>

namespace Kolvo {

// Looks texts up in a list model and appends the new ones; the append runs the same lookup first,
// so both agree on what counts as a duplicate.
bool ListContains(const QAbstractItemModel &list, QStringView text)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString item = list.index(row, 0).data(Qt::DisplayRole).toString();
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool AddIfMissing(QStringListModel &list, QStringView text)
{
    if (ListContains(list, text))
        return false;
    const int row = list.rowCount();
    // setData fills only an existing row, so the row is inserted first.
    list.insertRows(row, 1);
    list.setData(list.index(row), text.toString());
    return true;
}

} // namespace Kolvo
